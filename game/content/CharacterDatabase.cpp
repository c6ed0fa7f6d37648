#include "game/content/CharacterDatabase.h"

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace game {
namespace {

void AddCharacter(const engine::LoadedAsset& loaded, AssetCatalogue<Character>& catalogue) {
    const engine::Template* tmpl = loaded.As<engine::Template>();
    engine::GameObject* prototype = tmpl ? tmpl->prototype() : nullptr;
    const Character* character = prototype ? prototype->GetComponent<Character>() : nullptr;
    if (!character) {
        engine::Log::Warning(fmt::format(
            "The asset {} has no Character; it is not in the catalogue", loaded.entry->key));
        return;
    }
    auto asset = std::static_pointer_cast<const engine::Template>(loaded.asset);
    if (!catalogue.Add(character->characterName, asset, *character)) {
        engine::Log::Warning(fmt::format("Two characters are named {}; the asset {} is left out",
                                         character->characterName, loaded.entry->key));
    }
}

}  // namespace

std::optional<AssetCatalogue<Character>> CharacterDatabase::m_CharactersDict;
bool CharacterDatabase::m_Loaded = false;

const AssetCatalogue<Character>* CharacterDatabase::dictionary() {
    return m_CharactersDict ? &*m_CharactersDict : nullptr;
}

bool CharacterDatabase::loaded() {
    return m_Loaded;
}

engine::Routine CharacterDatabase::LoadDatabase() {
    if (m_CharactersDict) co_return;
    m_CharactersDict.emplace();
    engine::AsyncOp load =
        engine::GetLoader().LoadAssetsAsync("characters", [](const engine::LoadedAsset& loaded) {
            if (m_CharactersDict) AddCharacter(loaded, *m_CharactersDict);
        });
    co_await load;
    m_Loaded = true;
}

const Character* CharacterDatabase::GetCharacter(std::string_view type) {
    return m_CharactersDict ? m_CharactersDict->Find(type) : nullptr;
}

void DropCharacterDatabaseForTesting() {
    CharacterDatabase::m_CharactersDict.reset();
    CharacterDatabase::m_Loaded = false;
}

}  // namespace game
