// The asset kind "sprite": whole pictures, atlas regions, and what a damaged atlas says.
#include <fstream>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/render/render_assets.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine::testing_support {
namespace {

class UiSpriteTest : public UiFixture {
  protected:
    // The committed icon atlas, copied into this test's content, listed as key "icons/<name>".
    void AddAtlas(const nlohmann::json& sprites) {
        std::ifstream png(std::string(GRIMBLE_CONTENT_DIR) + "/ui/icons.png", std::ios::binary);
        WriteContentFile("ui/icons.png", std::string(std::istreambuf_iterator<char>(png), {}));
        WriteContentFile("ui/icons.json",
                         nlohmann::json{{"image", "icons.png"}, {"sprites", sprites}}.dump());
    }
    std::shared_ptr<const ui::Sprite> Load(const std::string& key, const std::string& file) {
        engine().assets().AddEntry({key, "sprite", content_ / file, {}});
        std::string error;
        auto sprite = engine().assets().Load<ui::Sprite>(key, &error);
        error_ = error;
        return sprite;
    }
    std::string error_;
};

TEST_F(UiSpriteTest, EveryIconOfTheCommittedAtlasLoads) {
    std::ifstream in(std::string(GRIMBLE_CONTENT_DIR) + "/ui/icons.json");
    nlohmann::json atlas = nlohmann::json::parse(in);
    BootUi();
    for (const char* name :
         {"coin",          "premium", "heart",      "magnet",      "x2",        "shield",
          "extra_life",    "pause",   "settings",   "sound_on",    "sound_off", "vibration_on",
          "vibration_off", "lock",    "arrow_left", "arrow_right", "arrow_up",  "arrow_down",
          "crosshair",     "rounded", "field",      "disc"}) {
        EXPECT_TRUE(atlas["sprites"].contains(name)) << name;
    }
    Engine shipped({data_, GRIMBLE_CONTENT_DIR, true, 1});
    std::string error;
    ASSERT_TRUE(shipped.LoadContent(&error)) << error;
    std::shared_ptr<const Image> image;
    for (const AssetEntry* entry : shipped.assets().WithLabel("icons")) {
        auto sprite = shipped.assets().Load<ui::Sprite>(entry->key, &error);
        ASSERT_TRUE(sprite) << error;
        if (!image) image = sprite->texture;
        EXPECT_EQ(sprite->texture, image) << "one atlas image for all: " << entry->key;
    }
    EXPECT_EQ(shipped.assets().WithLabel("icons").size(), atlas["sprites"].size());
}

TEST_F(UiSpriteTest, AtlasRegionsAndWholePictures) {
    AddAtlas({{"coin", {{"rect", {2, 2, 128, 128}}}},
              {"panel", {{"rect", {0, 0, 64, 64}}, {"border", {8, 9, 10, 11}}}}});
    BootUi();
    auto coin = Load("icons/coin", "ui/icons.json");
    ASSERT_TRUE(coin) << error_;
    EXPECT_EQ(coin->name, "coin");
    EXPECT_EQ(coin->uvMin(), glm::vec2(2.0f / 1024, 2.0f / coin->texture->height));
    EXPECT_EQ(Load("panel", "ui/icons.json")->border, glm::vec4(8, 9, 10, 11));
    auto whole = Load("sheet", "ui/icons.png");
    ASSERT_TRUE(whole) << error_;
    EXPECT_EQ(whole->rect, glm::ivec4(0, 0, 1024, whole->texture->height));
    EXPECT_EQ(whole->texture, coin->texture);
}

struct BrokenCase {
    const char* file;
    const char* text;
    const char* says;
};

TEST_F(UiSpriteTest, ADamagedAtlasSaysWhatIsWrong) {
    AddAtlas({{"coin", {{"rect", {2, 2, 128, 128}}}},
              {"huge", {{"rect", {1000, 0, 64, 64}}}},
              {"bare", {{"border", {1, 1, 1, 1}}}}});
    const BrokenCase cases[] = {
        {"ui/icons.json", "", "no sprite \"gem\""},
        {"ui/icons.json", "", "outside its image"},
        {"ui/icons.json", "", "needs \"rect\""},
        {"ui/broken.json", "{\"sprites\": 3}", "an atlas holds"},
        {"ui/broken.png", "not a picture", "not a readable image"},
        {"ui/missing.json", nullptr, "cannot be read"},
    };
    const char* keys[] = {"icons/gem",  "icons/huge", "icons/bare",
                          "icons/coin", "broken",     "icons/x"};
    BootUi();
    for (size_t i = 0; i < std::size(cases); ++i) {
        if (cases[i].text && *cases[i].text) WriteContentFile(cases[i].file, cases[i].text);
        EXPECT_FALSE(Load(keys[i], cases[i].file)) << keys[i];
        EXPECT_NE(error_.find(cases[i].says), std::string::npos) << error_;
    }
}

TEST_F(UiSpriteTest, AnImageSwapsItsSpriteAtRunTime) {
    AddAtlas({{"coin", {{"rect", {2, 2, 128, 128}}}}, {"heart", {{"rect", {130, 2, 128, 128}}}}});
    BootUi();
    Load("icons/coin", "ui/icons.json");
    Load("icons/heart", "ui/icons.json");
    auto* image = CreateObject("Icon")->AddComponent<ui::Image>();
    image->SetSpriteKey("icons/coin");
    EXPECT_EQ(image->sprite.key(), "icons/coin");
    image->SetSpriteKey("icons/heart");
    EXPECT_EQ(image->sprite->name, "heart");
    image->SetSpriteKey("icons/none");
    EXPECT_EQ(image->sprite->name, "heart");
    EXPECT_TRUE(log_.Contains(LogLevel::Error, "icons/none"));
    image->SetSprite(AssetRef<ui::Sprite>());
    EXPECT_FALSE(image->sprite);
}

// A sliced picture keeps its corners at the border's size and stretches the rest.
TEST_F(UiSpriteTest, SlicedImagesKeepTheirBorders) {
    AddAtlas({{"panel", {{"rect", {0, 0, 64, 64}}, {"border", {10, 20, 10, 20}}}}});
    BootUi({1000, 1000});
    ui::Canvas* canvas = MakeCanvas();
    ui::RectTransform* rect = MakeRect(canvas, {0, 0}, {0, 0}, {100, 100}, {300, 30});
    auto* image = rect->gameObject().AddComponent<ui::Image>();
    image->SetSprite(Load("panel", "ui/icons.json"));
    image->type = ui::ImageType::Sliced;
    RunFrames(1);
    const DrawBatch2D& batch = overlay().batches().at(0);
    std::vector<float> xs, ys;
    for (const Vertex2D& v : batch.vertices) {
        xs.push_back(v.position.x);
        ys.push_back(v.position.y);
    }
    auto has = [](const std::vector<float>& list, float value) {
        return std::find(list.begin(), list.end(), value) != list.end();
    };
    EXPECT_TRUE(has(xs, 110.0f) && has(xs, 390.0f));  // left and right borders kept
    EXPECT_TRUE(has(ys, 115.0f));  // 40 of border in 30 high: shrunk to fit, no middle row
    EXPECT_EQ(batch.vertices.size(), 6u * 4u);
    EXPECT_EQ(*std::max_element(xs.begin(), xs.end()), 400.0f);
    EXPECT_EQ(*std::max_element(ys.begin(), ys.end()), 130.0f);
}

// A PNG whose header claims 10000 x 10000 pixels is refused from its header, before 400 MB
// are asked for.
TEST(ImageDecodeTest, AnImageTooLargeIsRefusedFromItsHeader) {
    std::string png("\x89PNG\r\n\x1a\n", 8);
    png += std::string("\0\0\0\x0dIHDR", 8);
    png += std::string("\0\0\x27\x10\0\0\x27\x10\x08\x06\0\0\0", 13);  // RGBA, 8 bit
    png += std::string(4, '\0');                                       // its CRC
    std::string error;
    EXPECT_FALSE(DecodeImage(png, &error));
    EXPECT_EQ(error, "a 10000 x 10000 image is larger than 8192 pixels a side");
    EXPECT_FALSE(DecodeImage("not a png", &error));
    EXPECT_NE(error.find("not a readable image"), std::string::npos);
}

// The pictures are PNGs, and nothing else is decoded: a JPEG whose code table counts more
// than 256 codes (9 bytes) wrote past the decoder's tables; a plain 1 x 1 TGA is refused too.
TEST(ImageDecodeTest, OnlyPngIsRead) {
    const std::string jpeg("\xff\xd8\xff\xc4\xff\xd9\x00\xff\xd9", 9);
    const std::string tga = std::string("\0\0\x02", 3) + std::string(9, '\0') +
                            std::string("\x01\0\x01\0\x20\x08", 6) + std::string(4, '\xff');
    for (const std::string& bytes : {jpeg, tga}) {
        std::string error;
        EXPECT_FALSE(DecodeImage(bytes, &error));
        EXPECT_EQ(error, "not a readable image (unknown image type)");
    }
}

// PNGs whose chunks the decoder would mishandle, refused before it sees them: an empty first
// image data chunk (copied to a buffer not made yet) and one that claims 2 GB (asked for).
TEST(ImageDecodeTest, ImageDataChunksThatCannotBeReadAreRefused) {
    std::string header("\x89PNG\r\n\x1a\n", 8);
    header += std::string("\0\0\0\x0dIHDR", 8);
    header += std::string("\0\0\0\x10\0\0\0\x10\x08\x02\0\0\0", 13);  // 16 x 16 RGB, 8 bit
    header += std::string("\x90\x91\x68\x36", 4);                     // its CRC
    std::string indexed = header;
    indexed[25] = 3;  // palette colours
    const std::pair<std::string, const char*> cases[] = {
        {header + std::string("\0\0\0\0IDAT", 8), "its image data begins with an empty chunk"},
        {header + std::string("\x7f\xff\xff\xffIDATx", 9), "a chunk runs past the end of the file"},
        {indexed + std::string("\0\0\0\3PLTE\xff\0\0\0\0\0\0", 15) +
             std::string("\0\0\0\2tRNS\x80\x80\0\0\0\0", 14),
         "its transparency is given for more colours than its palette has"},
    };
    for (const auto& [png, reason] : cases) {
        std::string error;
        EXPECT_FALSE(DecodeImage(png, &error));
        EXPECT_EQ(error, fmt::format("not a readable image ({})", reason));
    }
}

// A 2 x 1 palette picture whose palette holds one colour (red) and whose second pixel names
// colour 5: that pixel was whatever the decoder's stack held, different from one decode to the
// next; it is black, every time. (The decoder skips the chunks' CRCs, zeros here.)
TEST(ImageDecodeTest, APixelPastItsPaletteIsBlackAtEveryDecode) {
    std::string png("\x89PNG\r\n\x1a\n", 8);
    png += std::string("\0\0\0\x0dIHDR\0\0\0\x02\0\0\0\x01\x08\x03\0\0\0\0\0\0\0", 25);
    png += std::string("\0\0\0\x03PLTE\xff\0\0\0\0\0\0", 15);
    // zlib: one stored block of the row (filter 0, indices 0 and 5), then its Adler-32.
    png += std::string("\0\0\0\x0eIDAT\x78\x01\x01\x03\0\xfc\xff\0\0\x05\0\x08\0\x06\0\0\0\0", 26);
    png += std::string("\0\0\0\0IEND\0\0\0\0", 12);
    const std::vector<uint8_t> expected = {255, 0, 0, 255, 0, 0, 0, 255};
    for (int decode = 0; decode < 3; ++decode) {
        std::string error;
        std::shared_ptr<const Image> image = DecodeImage(png, &error);
        ASSERT_TRUE(image) << error;
        EXPECT_EQ(image->rgba, expected) << decode;
    }
}

}  // namespace
}  // namespace engine::testing_support
