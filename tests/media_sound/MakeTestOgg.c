/* Writes a short Ogg Vorbis sine tone for the sound tests:
   make_test_ogg FILE CHANNELS RATE SECONDS FREQUENCY [SERIAL]
   SERIAL is the stream's serial number; files with different ones joined
   make a chained file. */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <vorbis/vorbisenc.h>

/* Moves finished pages from the stream to the file. With flush 0, ogg_stream_pageout gives a page
   once enough data has gathered, so packets may wait in the stream between calls. With flush set,
   ogg_stream_flush forces out what is left, even as a short page. */
static void WritePages(FILE* out, ogg_stream_state* stream, int flush)
{
    ogg_page page;
    while (flush ? ogg_stream_flush(stream, &page) : ogg_stream_pageout(stream, &page)) {
        fwrite(page.header, 1, (size_t)page.header_len, out);
        fwrite(page.body, 1, (size_t)page.body_len, out);
    }
}

int main(int argc, char** argv)
{
    if (argc != 6 && argc != 7)
        return 2;
    FILE* out = fopen(argv[1], "wb");
    int channels = atoi(argv[2]);
    long rate = atol(argv[3]);
    double seconds = atof(argv[4]);
    double frequency = atof(argv[5]);
    int serial = argc == 7 ? atoi(argv[6]) : 1234;
    if (!out)
        return 1;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, 0.4f) != 0)
        return 1;
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);
    ogg_packet header, commentPacket, codePacket;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codePacket);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentPacket);
    ogg_stream_packetin(&stream, &codePacket);
    /* Vorbis audio has to begin on a fresh page, so the three header packets are flushed before an
       audio packet enters the stream. */
    WritePages(out, &stream, 1);
    /* The cast drops a part frame: 0.5 s at 22050 gives 11025 frames, sent as ten chunks of 1024
       and a last one of 785. */
    long total = (long)(seconds * rate);
    long done = 0;
    const long chunk = 1024;
    while (done < total) {
        long count = total - done < chunk ? total - done : chunk;
        float** buffer = vorbis_analysis_buffer(&dsp, (int)count);
        for (long i = 0; i < count; ++i) {
            /* The phase comes from the absolute frame number, so the sine runs on without a jump
               where two chunks meet. */
            float value = 0.5f * (float)sin(2.0 * M_PI * frequency * (double)(done + i) / rate);
            for (int c = 0; c < channels; ++c)
                buffer[c][i] = value;
        }
        vorbis_analysis_wrote(&dsp, (int)count);
        done += count;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, NULL);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                WritePages(out, &stream, 0);
            }
        }
    }
    /* Zero frames tell the encoder that the input has ended. The loop below then drains the blocks
       it still held back, the last of which carries the end-of-stream mark. */
    vorbis_analysis_wrote(&dsp, 0);
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
        vorbis_analysis(&block, NULL);
        vorbis_bitrate_addblock(&block);
        ogg_packet packet;
        while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
            ogg_stream_packetin(&stream, &packet);
            WritePages(out, &stream, 0);
        }
    }
    WritePages(out, &stream, 1);
    /* The block goes before the dsp state it was made from, and the info the dsp state refers to
       goes last. */
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    fclose(out);
    return 0;
}
