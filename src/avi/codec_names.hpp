// The usual names of the codecs a stream line names: by a video's FourCC
// (compared ignoring case, as writers spell them both ways) or an audio
// stream's format tag. Unknown ones have no name.
#pragma once

#include <cstdint>
#include <string_view>

#include "avi/fourcc.hpp"

namespace vornelix {

std::string_view video_codec_name(const FourCC& code);
std::string_view audio_codec_name(std::uint16_t format_tag);

}  // namespace vornelix
