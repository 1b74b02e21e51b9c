// VixTypes.h - value types and constants shared by the whole engine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TObjeto;

// Dynamic arrays (one dimension: A...; arrays of arrays: M...).
using ABool = std::vector<bool>;
using AByte = std::vector<uint8_t>;
using AWord16 = std::vector<uint16_t>;
using AWord32 = std::vector<uint32_t>;
using AInt16 = std::vector<int16_t>;
using AInt32 = std::vector<int32_t>;
using ADouble = std::vector<double>;
using AString = std::vector<std::string>;
using AObject = std::vector<TObjeto *>;
using MWord16 = std::vector<AWord16>;
using MWord32 = std::vector<AWord32>;
using MInt16 = std::vector<AInt16>;
using MInt32 = std::vector<AInt32>;
using MDouble = std::vector<ADouble>;

constexpr int32_t MaxInternalDim = 16777215; // 2^24 - 1: largest internal unit value
