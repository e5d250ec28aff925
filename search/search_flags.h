#pragma once
// The request bits that Find, Replace and the batch commands read and write: the platform's FR_DOWN,
// FR_WHOLEWORD and FR_MATCHCASE values, so the dialogs' Flags pass through unchanged.
#include <cstdint>

inline constexpr uint32_t kFindDown = 0x01;
inline constexpr uint32_t kFindWholeWord = 0x02;
inline constexpr uint32_t kFindMatchCase = 0x04;
