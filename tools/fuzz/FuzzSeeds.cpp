/*
 * Holds what the fuzz targets share: sample byte strings for seeds, the list of JSON words the
 * mutator may insert, the UTF-8 to wide conversion of a reply, and a set-up that points the
 * program's folder at a path that does not exist.
 */
#include "tools/fuzz/FuzzSeeds.h"

#include "common/CommonData.h"
#include "common/TextConvert.h"

const std::vector<std::string>& SampleTexts()
{
    // Built once, on the first call. The sample with a NUL inside is built with an explicit length
    // of 12, so the bytes after the NUL are kept.
    static const std::vector<std::string> s_texts = {
        std::string(),
        "a",
        "0123456789abcdef",
        "d41d8cd98f00b204e9800998ecf8427e",
        "\xe5\x8c\x97\xe4\xba\xac-\xe4\xb8\x8a\xe6\xb5\xb7 12.5\xe5\x90\xa8", // 北京-上海 12.5吨 in UTF-8
        "\xc4\xcf\xbe\xa9,\xb9\xe3\xd6\xdd",                                // 南京,广州 in code page 936
        std::string("before\0after", 12),
        "{\"count\":1,\"items\":[{\"order_id\":\"123\",\"from_name\":\"\xe5\x8c\x97\xe4\xba\xac\"}]}",
    };
    return s_texts;
}

const char g_szJsonTokens[] = "{|}|[|]|\"|:|,|null|true|false|0|-1|1e400|-1e400|2147483648|-2147483649|"
                              "9223372036854775808|18446744073709551616|0.5|\"\\u0000\"|\"\\ud800\"|\\|"
                              "/*|*/|//|\n|\"\"|[[[[[[[[|{\"\":{\"\":|\xef\xbb\xbf|\xff\xfe";

CString ReplyText(const unsigned char* p, size_t n)
{
    return CodePageToWide((const char*)p, (int)n, CP_UTF8);
}

bool SetUpNoLog(std::string&)
{
    // This is the same missing folder that the manifest target uses. The set-up never refuses, so
    // the target always runs.
    SetExeDirOverride(L"Z:\\kvfuzz-no-such-folder\\");
    return true;
}
