// What the test decides about the host's own answers. Reset restores every default below.
#pragma once

#include <cstdint>
#include <string>

namespace hostsim {

// DrawNameplate writes this into Nameplate+73 after drawing (default 1: shown).
void SetNameplateShown(std::uint8_t shown);

// MeasureText: the size written for `text`. Without an override: 7 pixels per byte of the
// text wide, 12 high (kMeasureCharWidth, kMeasureHeight).
inline constexpr std::int32_t kMeasureCharWidth = 7;
inline constexpr std::int32_t kMeasureHeight = 12;
void SetMeasuredSize(const std::string& text, std::int32_t width, std::int32_t height);

// Clock: the server-time text that host 0x50AF50 makes current (written at +840 of the object
// that 0x6C2508 points to when it runs). SetServerTimeTextNow writes it at once instead.
void SetPendingServerTimeText(const std::string& text);
void SetServerTimeTextNow(const std::string& text);
// Byte returned by host 0x4CBE70 (default 1).
void SetLabelLookupResult(std::uint8_t result);

// Enemy: the player's CharacterRecord in global 0x67052C (default null).
void SetPlayerCharacter(void* character);
// Value EnterMap returns (default 1).
void SetEnterMapResult(std::int32_t result);
// Byte IsHostile answers (default 0).
void SetHostileAnswer(std::uint8_t hostile);
// What SetCharacterCircle leaves at CharacterRecord+1320 (the host reuses the field).
inline constexpr std::int32_t kCircleClobber = 0x0C1C1E00;
// Picture value (word0 + word1) that the n-th LoadPicture call (n from 0) gives its Picture:
// word0 = kPictureWord0, word1 = kPictureWord1Base + n.
inline constexpr std::uint32_t kPictureWord0 = 0x50000000;
inline constexpr std::uint32_t kPictureWord1Base = 0x100;
std::uint32_t LoadedPictureValue(unsigned n);
// Path of the n-th LoadPicture call ("" if there was none).
std::string LoadedPicturePath(unsigned n);

// Power: value RemoveCharacter returns (default 0x00C0FFEE).
void SetRemoveCharacterResult(std::uint32_t result);
// ProjectToScreen's fixed mapping: sx = kScreenOriginX + trunc(x),
// sy = kScreenOriginY + trunc(y) - trunc(z), in float-to-int32 truncation (so a greater height
// z gives a smaller, higher sy). As on the processor, NaN and values out of the int32 range
// truncate to 0x80000000, and the sums wrap in 32 bits.
inline constexpr std::int32_t kScreenOriginX = 400;
inline constexpr std::int32_t kScreenOriginY = 300;
void ProjectPoint(float x, float y, float z, std::int32_t* sx, std::int32_t* sy);

// Title: what GetTitleText writes for an item id. Default for any id: kHostTitleText,
// kHostTitleColour. Returns the text's length.
inline constexpr const char* kHostTitleText = "host title";
inline constexpr std::uint32_t kHostTitleColour = 0xFF808080;
void SetHostTitle(std::uint32_t item_id, const std::string& text, std::uint32_t colour);

}  // namespace hostsim
