// voice: decodes an AMR-NB voice message through the order card's reader into
// a WAV file (8 kHz mono 16-bit).
#include "tools/driver/DriverCommand.h"
#include "client/hall/AMRFileDecoder.h"

#include <string>
#include <vector>

namespace
{
// Bytes are appended low byte first: PutLe(out, 16, 4) appends 10 00 00 00.
void PutLe(std::string& out, unsigned int nValue, int nBytes)
{
    for (int i = 0; i < nBytes; ++i)
        out.push_back((char)((nValue >> (8 * i)) & 0xff));
}

// Why the file cannot be played, or empty when every frame is whole and of a
// known type.
CString CheckFrames(AMRFileDecoder& reader)
{
    if (!reader.IsValid())
        return L"不是AMR语音文件";
    if (reader.CountFrames() == 0)
        return L"语音文件没有内容";
    // The walk starts after the 6-byte "#!AMR\n" header and adds 1 + PayloadBytes for each frame's
    // type. Types 9 to 14 fail, naming their byte offset. If the last step ends past m_nSize, the
    // final frame is cut short.
    ULONGLONG nPos = 6;
    while (nPos < reader.m_nSize)
    {
        int nType = (reader.m_pData[nPos] >> 3) & 0x0f;
        if (nType >= 9 && nType <= 14)
        {
            CString str;
            str.Format(L"第%llu字节处的帧类型%d无效", nPos, nType);
            return str;
        }
        nPos += 1 + AMRFileDecoder::PayloadBytes(nType);
    }
    if (nPos > reader.m_nSize)
        return L"语音文件的最后一帧不完整";
    return CString();
}

bool WriteWholeFile(const CString& strPath, const std::string& bytes)
{
    HANDLE h = ::CreateFileW(strPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD n = 0;
    bool ok = ::WriteFile(h, bytes.data(), (DWORD)bytes.size(), &n, nullptr) && n == bytes.size();
    return ::CloseHandle(h) && ok;
}

int RunVoice(int argc, wchar_t** argv)
{
    CDriverArgs args(argc, argv, 0);
    if (args.Count() != 2)
    {
        PrintDriverUsage();
        return 2;
    }
    AMRFileDecoder reader(args[0]);
    // Checking before decoding means a bad file fails with a reason and no output file is made.
    CString strProblem = CheckFrames(reader);
    if (!strProblem.IsEmpty())
    {
        DriverErrLine(strProblem + L": " + args[0]);
        return 1;
    }
    if (!reader.BeginDecode())
    {
        DriverErrLine(L"无法初始化语音解码器");
        return 1;
    }
    std::string pcm;
    // DecodeFrame fills at most GetFrameBytes bytes and returns a positive count until the frames
    // run out. The PCM buffer is reserved from GetPcmSize up front.
    pcm.reserve((size_t)reader.GetPcmSize());
    std::vector<BYTE> frame((size_t)reader.GetFrameBytes());
    int nBytes;
    while ((nBytes = reader.DecodeFrame(frame.data())) > 0)
        pcm.append((const char*)frame.data(), (size_t)nBytes);
    reader.EndDecode();

    WAVEFORMATEX format = {};
    reader.GetFormat(&format);
    // This is the 44-byte RIFF header. The RIFF size is 36 + data, and the fmt chunk is 16 bytes,
    // with its fields taken from GetFormat. For example, one second at 8 kHz 16-bit mono is 16000
    // data bytes, giving a RIFF size of 16036.
    std::string wav("RIFF");
    PutLe(wav, (unsigned int)(36 + pcm.size()), 4);
    wav += "WAVEfmt ";
    PutLe(wav, 16, 4);
    PutLe(wav, format.wFormatTag, 2);
    PutLe(wav, format.nChannels, 2);
    PutLe(wav, format.nSamplesPerSec, 4);
    PutLe(wav, format.nAvgBytesPerSec, 4);
    PutLe(wav, format.nBlockAlign, 2);
    PutLe(wav, format.wBitsPerSample, 2);
    wav += "data";
    PutLe(wav, (unsigned int)pcm.size(), 4);
    wav += pcm;
    if (!WriteWholeFile(args[1], wav))
    {
        DriverErrLine(L"无法写入文件: " + args[1]);
        return 1;
    }
    CString str;
    // The line gives the frame count and the duration in milliseconds.
    str.Format(L"%d帧 %llu毫秒", reader.CountFrames(), reader.GetDurationMs());
    DriverOutLine(str);
    return 0;
}
} // namespace

KV_DRIVER_COMMAND(L"voice", L"FILE.amr OUT.wav", RunVoice);
