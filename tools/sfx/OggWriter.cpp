/*
 * Turns equally long channels of float samples into a complete Ogg Vorbis stream in memory.
 * Samples pass in pieces through libvorbis, which codes them block by block as packets; libogg
 * gathers the packets into pages, whose bytes are appended to the result. The libraries' state
 * objects build on one another, so they are set up in order and cleared in reverse.
 */
#ifdef RUNNER_SFX_HAS_VORBIS

#include "OggWriter.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>

namespace sfx {

namespace {

constexpr int FramesPerWrite = 1024;

// libogg hands out pointers into the stream's own buffers, which later calls may overwrite, so
// both parts are copied at once.
void AppendPage(std::vector<std::uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

} // namespace

std::optional<std::vector<std::uint8_t>> EncodeOggVorbis(const std::vector<Samples>& channels, float quality,
                                                         int serialNumber) {
    if (channels.empty()) return std::nullopt;
    const std::size_t frames = channels[0].size();
    // The copy loop below uses the first channel's length for each channel, so a shorter one would
    // be read past its end.
    for (const Samples& channel : channels) {
        if (channel.size() != frames) return std::nullopt;
    }
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, static_cast<long>(channels.size()), SampleRate, quality) != 0) {
        vorbis_info_clear(&info);
        return std::nullopt;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", "runner_sfx");

    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, serialNumber);

    std::vector<std::uint8_t> out;
    ogg_page page;
    ogg_packet packet;

    // The three header packets, flushed so audio starts on a fresh page.
    ogg_packet identification;
    ogg_packet comments;
    ogg_packet codebooks;
    vorbis_analysis_headerout(&dsp, &comment, &identification, &comments, &codebooks);
    ogg_stream_packetin(&stream, &identification);
    ogg_stream_packetin(&stream, &comments);
    ogg_stream_packetin(&stream, &codebooks);
    while (ogg_stream_flush(&stream, &page) != 0)
        AppendPage(out, page);

    // Feeds the samples in pieces, then an empty write that marks the end.
    std::size_t written = 0;
    bool finished = false;
    while (!finished) {
        // 2500 frames go in as 1024, 1024 and 452, then a count of 0 sends the end mark; zero
        // frames send it at once.
        const std::size_t count = std::min<std::size_t>(FramesPerWrite, frames - written);
        if (count == 0) {
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            for (std::size_t c = 0; c < channels.size(); ++c) {
                std::copy(channels[c].begin() + static_cast<std::ptrdiff_t>(written),
                          channels[c].begin() + static_cast<std::ptrdiff_t>(written + count), buffer[c]);
            }
            vorbis_analysis_wrote(&dsp, static_cast<int>(count));
            written += count;
        }
        // One write can complete several blocks or none, so this drains whatever is ready.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            // No packet is taken here because the bitrate manager hands them out below.
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    AppendPage(out, page);
                    if (ogg_page_eos(&page)) finished = true;
                }
            }
        }
        // The empty write is the last input, so the loop ends here even if no end-of-stream page
        // has come out; the flush below writes what is left.
        if (count == 0) finished = true;
    }
    while (ogg_stream_flush(&stream, &page) != 0)
        AppendPage(out, page);

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

} // namespace sfx

#endif
