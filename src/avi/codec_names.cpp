/*
 * Turns a video FourCC or an audio format tag into a readable codec name by scanning a constant
 * table from its top. The video lookup folds each byte of the code to upper case and compares it
 * with the row's four characters; the audio lookup compares the tag as a number. Both give a view
 * of a string literal, so nothing is allocated and the view stays valid for the whole run. A code
 * found in no row gives an empty view.
 */
#include "avi/codec_names.hpp"

#include <array>

namespace vornelix {

namespace {

// Each code must be four characters long, filled up with spaces as in "Y8  ", because the lookup
// reads indexes 0 to 3 without asking the length. It must be in upper case too, since only the
// code looked up is folded: a row spelled "xvid" could match nothing.
struct VideoName {
    std::string_view code;
    std::string_view name;
};

constexpr VideoName video_names[] = {
    {"MJPG", "Motion JPEG"},       {"AVRN", "Motion JPEG"},     {"H264", "H.264"},
    {"X264", "H.264"},             {"AVC1", "H.264"},           {"DAVC", "H.264"},
    {"HEVC", "H.265"},             {"H265", "H.265"},           {"HVC1", "H.265"},
    {"FMP4", "MPEG-4 Part 2"},     {"XVID", "MPEG-4 Part 2"},   {"DIVX", "MPEG-4 Part 2"},
    {"DX50", "MPEG-4 Part 2"},     {"MP4V", "MPEG-4 Part 2"},   {"MP42", "MS MPEG-4 v2"},
    {"MP43", "MS MPEG-4 v3"},      {"DIV3", "MS MPEG-4 v3"},    {"MPG1", "MPEG-1"},
    {"MPG2", "MPEG-2"},            {"MPEG", "MPEG-1"},          {"WMV1", "Windows Media 7"},
    {"WMV2", "Windows Media 8"},   {"WMV3", "Windows Media 9"}, {"WVC1", "VC-1"},
    {"HFYU", "HuffYUV"},           {"FFVH", "HuffYUV"},         {"FFV1", "FFV1"},
    {"DVSD", "DV"},                {"DV25", "DV"},              {"DV50", "DV"},
    {"DVHD", "DV"},                {"CDVC", "DV"},              {"VP80", "VP8"},
    {"VP90", "VP9"},               {"AV01", "AV1"},             {"CVID", "Cinepak"},
    {"IV50", "Indeo 5"},           {"IV41", "Indeo 4"},         {"IV32", "Indeo 3"},
    {"MSVC", "Microsoft Video 1"}, {"CRAM", "Microsoft Video 1"}, {"MRLE", "Microsoft RLE"},
    {"TSCC", "TechSmith"},         {"FLV1", "Sorenson H.263"},  {"H263", "H.263"},
    {"FPS1", "Fraps"},             {"LAGS", "Lagarith"},        {"MAGY", "MagicYUV"},
    {"UTVD", "Ut Video"},          {"ULRG", "Ut Video"},        {"ULY0", "Ut Video"},
    {"ULY2", "Ut Video"},          {"PNG ", "PNG"},             {"MPNG", "PNG"},
    {"DIB ", "uncompressed RGB"},  {"RGB ", "uncompressed RGB"}, {"RAW ", "uncompressed RGB"},
    {"I420", "raw YUV 4:2:0"},     {"IYUV", "raw YUV 4:2:0"},   {"YV12", "raw YUV 4:2:0"},
    {"NV12", "raw YUV 4:2:0"},     {"YUY2", "raw YUV 4:2:2"},   {"UYVY", "raw YUV 4:2:2"},
    {"YUYV", "raw YUV 4:2:2"},     {"Y800", "raw grey"},        {"GREY", "raw grey"},
    {"Y8  ", "raw grey"},
};

struct AudioName {
    std::uint16_t tag;
    std::string_view name;
};

constexpr AudioName audio_names[] = {
    {0x0001, "PCM"},          {0x0002, "MS ADPCM"},     {0x0003, "IEEE float"},
    {0x0006, "A-law"},        {0x0007, "mu-law"},       {0x0011, "IMA ADPCM"},
    {0x0031, "GSM 6.10"},     {0x0050, "MPEG audio"},   {0x0055, "MP3"},
    {0x00FF, "AAC"},          {0x0161, "WMA"},          {0x0162, "WMA Pro"},
    {0x2000, "AC-3"},         {0x2001, "DTS"},          {0x706D, "AAC"},
    {0x674F, "Vorbis"},       {0xF1AC, "FLAC"},         {0x1610, "AAC"},
};

// Folds ASCII letters only, whatever the locale: 'x' is 120 and becomes 88, 'X'. Digits, spaces
// and bytes from 128 up come back unchanged.
constexpr char upper(unsigned char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : static_cast<char>(c);
}

}  // namespace

std::string_view video_codec_name(const FourCC& code) {
    for (const VideoName& row : video_names) {
        bool same = true;
        // The loop ends at the first byte that differs, so `same` is still true only when all four
        // agreed.
        for (int i = 0; i < 4 && same; ++i) same = upper(code.bytes[i]) == row.code[i];
        if (same) return row.name;
    }
    // A bitmap's compression 0: uncompressed RGB.
    if (code_word(code) == 0) return "uncompressed RGB";
    return {};
}

std::string_view audio_codec_name(std::uint16_t format_tag) {
    for (const AudioName& row : audio_names)
        if (row.tag == format_tag) return row.name;
    return {};
}

}  // namespace vornelix
