/* amr-encode: raw 8 kHz mono 16-bit PCM to an AMR-NB storage-format file
 * with opencore-amr's own encoder. A host tool of the build: it makes the
 * voice messages the tests and the stand-in service use.
 *
 *   amr-encode IN.raw OUT.amr MODES [DTX [FRAMES]]
 *
 * MODES: one codec mode 0 to 7, or a comma list taken in turn frame by frame
 * (so the file changes mode between frames). DTX 1 lets the encoder send
 * comfort-noise and no-data frames in pauses. FRAMES > 0 stops after that
 * many frames (the rest of the input is padded with silence first). */
#include <opencore-amrnb/interf_enc.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv)
{
    if (argc < 4)
    {
        fprintf(stderr, "usage: amr-encode IN.raw OUT.amr MODES [DTX [FRAMES]]\n");
        return 2;
    }
    int modes[64];
    int nModes = 0;
    for (char* p = strtok(argv[3], ","); p && nModes < 64; p = strtok(NULL, ","))
    {
        int m = atoi(p);
        if (m < 0 || m > 7)
        {
            fprintf(stderr, "amr-encode: mode %d is not 0 to 7\n", m);
            return 2;
        }
        modes[nModes++] = m;
    }
    if (nModes == 0)
        return 2;
    int dtx = argc > 4 ? atoi(argv[4]) : 0;
    long frames = argc > 5 ? atol(argv[5]) : 0;

    FILE* in = fopen(argv[1], "rb");
    FILE* out = fopen(argv[2], "wb");
    if (!in || !out)
    {
        fprintf(stderr, "amr-encode: cannot open the files\n");
        return 1;
    }
    void* enc = Encoder_Interface_init(dtx);
    fwrite("#!AMR\n", 1, 6, out);
    short pcm[160];
    unsigned char frame[64];
    long n = 0;
    for (;;)
    {
        size_t got = fread(pcm, 2, 160, in);
        if (got == 0 && (frames <= 0 || n >= frames))
            break;
        if (got < 160)
            memset(pcm + got, 0, (160 - got) * 2);
        int len = Encoder_Interface_Encode(enc, (enum Mode)modes[n % nModes], pcm, frame, 0);
        if (len > 0)
            fwrite(frame, 1, (size_t)len, out);
        ++n;
        if (frames > 0 && n >= frames)
            break;
    }
    Encoder_Interface_exit(enc);
    fclose(in);
    return fclose(out) == 0 ? 0 : 1;
}
