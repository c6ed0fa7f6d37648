// Whether these tests run in the sanitizer build (clang's AddressSanitizer and
// UndefinedBehaviorSanitizer): there the game runs several times slower, and floating point
// is clang's rather than gcc's.
#pragma once

namespace testing_support {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#elif defined(__has_feature)
inline constexpr bool kSanitized = __has_feature(address_sanitizer);
#else
inline constexpr bool kSanitized = false;
#endif

}  // namespace testing_support
