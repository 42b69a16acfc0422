// The format's fixed records, each declared once as its fields in order
// (record_layout.hpp), under the format's own field names.
#pragma once

#include "avi/record_layout.hpp"

namespace vornelix::avi_records {

using enum FieldKind;

// AVIMAINHEADER, the body of avih.
inline constexpr RecordLayout main_header{{
    {"dwMicroSecPerFrame", u32},
    {"dwMaxBytesPerSec", u32},
    {"dwPaddingGranularity", u32},
    {"dwFlags", u32},
    {"dwTotalFrames", u32},
    {"dwInitialFrames", u32},
    {"dwStreams", u32},
    {"dwSuggestedBufferSize", u32},
    {"dwWidth", u32},
    {"dwHeight", u32},
    {"dwReserved", u32x4},
}};
static_assert(main_header.size == 56);

// AVISTREAMHEADER, the body of strh. Older writers end it before rcFrame.
inline constexpr RecordLayout stream_header{{
    {"fccType", fourcc},
    {"fccHandler", fourcc},
    {"dwFlags", u32},
    {"wPriority", u16},
    {"wLanguage", u16},
    {"dwInitialFrames", u32},
    {"dwScale", u32},
    {"dwRate", u32},
    {"dwStart", u32},
    {"dwLength", u32},
    {"dwSuggestedBufferSize", u32},
    {"dwQuality", i32},
    {"dwSampleSize", u32},
    {"rcFrame", rect16},
}};
static_assert(stream_header.size == 56);

// BITMAPINFOHEADER, a video stream's strf; its colour table follows.
inline constexpr RecordLayout bitmap_info_header{{
    {"biSize", u32},
    {"biWidth", i32},
    {"biHeight", i32},
    {"biPlanes", u16},
    {"biBitCount", u16},
    {"biCompression", fourcc},
    {"biSizeImage", u32},
    {"biXPelsPerMeter", i32},
    {"biYPelsPerMeter", i32},
    {"biClrUsed", u32},
    {"biClrImportant", u32},
}};
static_assert(bitmap_info_header.size == 40);

// WAVEFORMATEX, an audio stream's strf. Its first 16 bytes (PCMWAVEFORMAT)
// are a whole format; cbSize counts the bytes after it.
inline constexpr RecordLayout wave_format{{
    {"wFormatTag", u16},
    {"nChannels", u16},
    {"nSamplesPerSec", u32},
    {"nAvgBytesPerSec", u32},
    {"nBlockAlign", u16},
    {"wBitsPerSample", u16},
    {"cbSize", u16},
}};
static_assert(wave_format.size == 18);

// What WAVEFORMATEXTENSIBLE adds after a WAVEFORMATEX whose wFormatTag says so.
inline constexpr RecordLayout wave_format_extension{{
    {"wValidBitsPerSample", u16},
    {"dwChannelMask", u32},
    {"SubFormat", guid},
}};
static_assert(wave_format_extension.size == 22);

// DVINFO: an interleaved DV stream's strf (iavs), or what follows the
// BITMAPINFOHEADER of a DV video stream (dvsd).
inline constexpr RecordLayout dv_info{{
    {"dwDVAAuxSrc", u32},
    {"dwDVAAuxCtl", u32},
    {"dwDVAAuxSrc1", u32},
    {"dwDVAAuxCtl1", u32},
    {"dwDVVAuxSrc", u32},
    {"dwDVVAuxCtl", u32},
    {"dwDVReserved", u32x2},
}};
static_assert(dv_info.size == 32);

// The video properties header (vprp) and each of its field descriptions.
inline constexpr RecordLayout video_properties{{
    {"VideoFormatToken", u32},
    {"VideoStandard", u32},
    {"dwVerticalRefreshRate", u32},
    {"dwHTotalInT", u32},
    {"dwVTotalInLines", u32},
    {"dwFrameAspectRatio", u32},
    {"dwFrameWidthInPixels", u32},
    {"dwFrameHeightInLines", u32},
    {"nbFieldPerFrame", u32},
}};
inline constexpr RecordLayout video_field_description{{
    {"CompressedBMHeight", u32},
    {"CompressedBMWidth", u32},
    {"ValidBMHeight", u32},
    {"ValidBMWidth", u32},
    {"ValidBMXOffset", u32},
    {"ValidBMYOffset", u32},
    {"VideoXOffsetInT", u32},
    {"VideoYValidStartLine", u32},
}};

// The extended AVI header of an OpenDML file (dmlh): the frames of the
// whole file; the rest of the chunk is reserved.
inline constexpr RecordLayout extended_header{{
    {"dwTotalFrames", u32},
}};

// AVIPALCHANGE: the header of a palette change (##pc), and each new colour.
inline constexpr RecordLayout palette_change{{
    {"bFirstEntry", u8},
    {"bNumEntries", u8},
    {"wFlags", u16},
}};
inline constexpr RecordLayout palette_entry{{
    {"peRed", u8},
    {"peGreen", u8},
    {"peBlue", u8},
    {"peFlags", u8},
}};

// AVIINDEXENTRY, an entry of the old index (idx1).
inline constexpr RecordLayout old_index_entry{{
    {"dwChunkId", fourcc},
    {"dwFlags", u32},
    {"dwOffset", u32},
    {"dwSize", u32},
}};
static_assert(old_index_entry.size == 16);

// The OpenDML index header (indx, ix##): what every index begins with, then
// a standard index's base offset and a reserved DWORD (a super index has
// three reserved DWORDs in the same room).
inline constexpr RecordLayout index_header{{
    {"wLongsPerEntry", u16},
    {"bIndexSubType", u8},
    {"bIndexType", u8},
    {"nEntriesInUse", u32},
    {"dwChunkId", fourcc},
    {"qwBaseOffset", u64},
    {"dwReserved", u32},
}};
static_assert(index_header.size == 24);

// The entries of a super index, of a standard index, and of a standard
// index of fields.
inline constexpr RecordLayout super_index_entry{{
    {"qwOffset", u64},
    {"dwSize", u32},
    {"dwDuration", u32},
}};
inline constexpr RecordLayout standard_index_entry{{
    {"dwOffset", u32},
    {"dwSize", u32},
}};
inline constexpr RecordLayout field_index_entry{{
    {"dwOffset", u32},
    {"dwSize", u32},
    {"dwOffsetField2", u32},
}};

}  // namespace vornelix::avi_records
