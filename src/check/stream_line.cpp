/*
 * Builds the summary line of a stream piece by piece, in one of three forms: video, audio or
 * anything else. Each form ends with durations(), which works from the header's scale and rate and
 * adds the counted length where it disagrees. decimal_of does the fixed-point arithmetic for both
 * durations and frame rates, and its callers here rule out a zero divisor first.
 */
#include "check/stream_line.hpp"

#include "avi/codec_names.hpp"
#include "core/quoted_name.hpp"

namespace vornelix {

namespace {

std::string count_of(std::uint64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// A FourCC as the finding texts quote ids: alike in every locale.
std::string quoted(const FourCC& code) { return quoted_name(field_text(code), false); }

// NUL and space both count as padding, in any mix, so four spaces and four zero bytes are equally
// blank.
bool is_blank(const FourCC& code) {
    for (unsigned char byte : code.bytes)
        if (byte != 0 && byte != ' ') return false;
    return true;
}

// The duration of `units` of dwScale/dwRate seconds.
std::string seconds(const StreamSummary& stream, std::uint64_t units) {
    // 3600 units at scale 1001 and rate 30000 are 3603600/30000, "120.120 s". The caller has ruled
    // out a rate of 0.
    return decimal_of(units * stream.scale, stream.rate) + " s";
}

// ", 120.120 s", with the counted one beside it where the two differ.
std::string durations(const StreamSummary& stream) {
    // A rate of 0 would divide by zero, and a scale of 0 would show every length as 0.000 s; the
    // line then ends without a duration.
    if (stream.rate == 0 || stream.scale == 0) return "";
    std::string text = ", " + seconds(stream, stream.length);
    if (!stream.length_agrees()) text += " (" + seconds(stream, stream.counted_length()) + " counted)";
    return text;
}

}  // namespace

// Needs a `den` other than 0. Adding half of it rounds to the nearest thousandth: 30000/1001
// leaves 971 over 29, and (971000 + 500) / 1001 gives 970, so "29.970".
std::string decimal_of(std::uint64_t num, std::uint64_t den) {
    std::uint64_t whole = num / den;
    std::uint64_t thousandths = (num % den * 1000 + den / 2) / den;
    // Rounding can reach a full unit: 9999/10000 gives 1000 thousandths, which must become "1.000"
    // rather than a four-digit fraction.
    if (thousandths == 1000) {
        ++whole;
        thousandths = 0;
    }
    std::string digits = std::to_string(thousandths);
    // Pads with zeros to three places, 7 becoming "007". The carry above keeps the digits to three
    // at most, so the subtraction cannot wrap.
    return std::to_string(whole) + "." + std::string(3 - digits.size(), '0') + digits;
}

std::string stream_line(const StreamSummary& stream) {
    std::string line = quoted(stream.type);
    if (stream.is_video()) {
        // The id shown prefers the handler, while the name below is looked up by the compression
        // first, so the two may come from different fields.
        const FourCC& code =
            is_blank(stream.handler) && stream.has_format ? stream.compression : stream.handler;
        line = "video " + quoted(code);
        std::string_view name = stream.has_format ? video_codec_name(stream.compression) : "";
        if (name.empty()) name = video_codec_name(stream.handler);
        if (!name.empty()) line += " (" + std::string(name) + ")";
        // A negative height, which marks a bitmap stored top row first, is shown by its magnitude:
        // -360 reads 360. It is widened before negation so that the lowest 32-bit value would not
        // overflow.
        if (stream.has_format)
            line += " " + std::to_string(stream.width) + "x" +
                    std::to_string(stream.height < 0 ? -static_cast<std::int64_t>(stream.height)
                                                     : stream.height);
        if (stream.scale != 0 && stream.rate != 0)
            line += ", " + std::to_string(stream.rate) + "/" + std::to_string(stream.scale) +
                    " fps (" + decimal_of(stream.rate, stream.scale) + ")";
        line += ", " + count_of(stream.length, "frame", "frames");
        if (stream.frames != stream.length) line += " (" + std::to_string(stream.frames) + " counted)";
        return line + durations(stream);
    }
    if (stream.is_audio()) {
        line = "audio";
        if (stream.has_format) {
            line += " " + std::to_string(stream.format_tag);
            const std::string_view name = audio_codec_name(stream.format_tag);
            // The parentheses appear for a known name, for the extensible flag or for both, with
            // the comma only between the two.
            if (!name.empty() || stream.extensible) {
                line += " (" + std::string(name);
                if (stream.extensible) line += name.empty() ? "extensible" : ", extensible";
                line += ")";
            }
            line += " " + std::to_string(stream.samples_per_sec) + " Hz, " +
                    count_of(stream.channels, "channel", "channels") + ", " +
                    count_of(stream.bits_per_sample, "bit", "bits");
        }
        return line + durations(stream);
    }
    // Here the line still starts with the quoted stream type set at the top, which the video and
    // audio forms replace.
    if (!is_blank(stream.handler)) line += " " + quoted(stream.handler);
    line += ", " + count_of(stream.chunks, "chunk", "chunks");
    return line + durations(stream);
}

}  // namespace vornelix
