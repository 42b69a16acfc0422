// The decoders of the chunks whose bodies the document shows field by field,
// under the AVI format's own field names. Each writes its members into the
// chunk's open object and reads only from the chunk's body; a body too short
// for its fields gives the fields it holds and a warning.
#pragma once

#include "json/chunk_body.hpp"

namespace vornelix {

// The main AVI header.
void decode_avih(const DecodedChunk& chunk);
// A stream header; gives the stream's type (fccType) for its strf.
void decode_strh(const DecodedChunk& chunk, char (&stream_type)[4]);
// A stream format, by the stream's type: a bitmap header for vids (and the
// DVINFO after it for DV), a WAVEFORMATEX (and its extensible form) for auds,
// a DVINFO for iavs; other types by their bytes.
void decode_strf(const DecodedChunk& chunk, const char (&stream_type)[4]);
// A header chunk that nothing decodes (a strf of another stream type, a
// strd, any other chunk of a hdrl or strl list): its bytes in lowercase hex,
// when it holds at most longest_shown_header; by size only otherwise.
inline constexpr std::uint32_t longest_shown_header = 256;
void decode_header_bytes(const DecodedChunk& chunk);
// The video properties header and its field descriptions.
void decode_vprp(const DecodedChunk& chunk);
// The extended AVI header of an OpenDML file.
void decode_dmlh(const DecodedChunk& chunk);
// A NUL-ended text: a stream's name (strn) or an item of an INFO list.
void decode_text(const DecodedChunk& chunk);
// An OpenDML index: a super index (indx) or a standard index (indx, ix##).
void decode_opendml_index(const DecodedChunk& chunk);
// The old index's entries.
void decode_idx1(const DecodedChunk& chunk);
// A palette change.
void decode_palette_change(const DecodedChunk& chunk);

}  // namespace vornelix
