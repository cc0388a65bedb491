/* amr-decode: the tests' reference decoder. Reads an AMR-NB storage-format
 * file with a framing of its own (header byte, payload size by frame type)
 * and decodes every frame with opencore-amr's decoder interface into raw
 * 8 kHz mono 16-bit PCM. A last frame cut short by the end is dropped.
 *
 *   amr-decode IN.amr OUT.raw */
#include <opencore-amrnb/interf_dec.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static const int g_payload[16] = {12, 13, 15, 17, 19, 20, 26, 31, 5, 0, 0, 0, 0, 0, 0, 0};

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        fprintf(stderr, "usage: amr-decode IN.amr OUT.raw\n");
        return 2;
    }
    FILE* in = fopen(argv[1], "rb");
    if (!in)
        return 1;
    fseek(in, 0, SEEK_END);
    long size = ftell(in);
    fseek(in, 0, SEEK_SET);
    unsigned char* data = (unsigned char*)malloc(size > 0 ? (size_t)size : 1);
    if (!data || fread(data, 1, (size_t)size, in) != (size_t)size)
        return 1;
    fclose(in);
    if (size < 6 || memcmp(data, "#!AMR\n", 6) != 0)
    {
        fprintf(stderr, "amr-decode: not an AMR-NB file\n");
        return 1;
    }
    FILE* out = fopen(argv[2], "wb");
    if (!out)
        return 1;
    void* dec = Decoder_Interface_init();
    long pos = 6;
    while (pos < size)
    {
        int type = (data[pos] >> 3) & 0x0f;
        int len = g_payload[type];
        if (pos + 1 + len > size)
            break;
        unsigned char frame[32];
        memset(frame, 0, sizeof frame);
        memcpy(frame, data + pos, (size_t)(1 + len));
        if (type >= 9 && type <= 14)
            frame[0] = (unsigned char)((15 << 3) | (frame[0] & 0x04));
        short pcm[160];
        Decoder_Interface_Decode(dec, frame, pcm, 0);
        fwrite(pcm, 2, 160, out);
        pos += 1 + len;
    }
    Decoder_Interface_exit(dec);
    free(data);
    return fclose(out) == 0 ? 0 : 1;
}
