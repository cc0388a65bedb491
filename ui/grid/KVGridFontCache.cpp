#include "ui/grid/KVGridFontCache.h"

#include <cstring>
#include <memory>
#include <unordered_map>

namespace
{
// The LOGFONT with every byte after the face name's end cleared, so that two
// equal fonts compare equal byte by byte.
struct CFontKey
{
    LOGFONTW lf;

    explicit CFontKey(const LOGFONTW& src)
    {
        memset(&lf, 0, sizeof(lf));
        memcpy(&lf, &src, offsetof(LOGFONTW, lfFaceName));
        for (int i = 0; i < LF_FACESIZE - 1 && src.lfFaceName[i]; ++i)
            lf.lfFaceName[i] = src.lfFaceName[i];
    }
    bool operator==(const CFontKey& other) const { return memcmp(&lf, &other.lf, sizeof(lf)) == 0; }
};

struct CFontKeyHash
{
    size_t operator()(const CFontKey& key) const
    {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(&key.lf);
        // 64-bit FNV-1a on both builds; the 32-bit one keeps the low half
        unsigned long long h = 1469598103934665603ull;
        for (size_t i = 0; i < sizeof(key.lf); ++i)
            h = (h ^ p[i]) * 1099511628211ull;
        return (size_t)h;
    }
};

// More fonts than this are a sign of fonts made per row; start again then.
const size_t g_nMaxFonts = 256;

std::unordered_map<CFontKey, std::unique_ptr<CFont>, CFontKeyHash>& Fonts()
{
    static std::unordered_map<CFontKey, std::unique_ptr<CFont>, CFontKeyHash> s_fonts;
    return s_fonts;
}

// The last font asked for: cells of one grid usually share it.
const CFontKey* g_pLastKey = nullptr;
CFont* g_pLastFont = nullptr;
} // namespace

CFont* CKVGridFontCache::Get(const LOGFONTW& lf)
{
    CFontKey key(lf);
    if (g_pLastKey && *g_pLastKey == key)
        return g_pLastFont;
    auto& fonts = Fonts();
    auto it = fonts.find(key);
    if (it == fonts.end())
    {
        if (fonts.size() >= g_nMaxFonts)
            Clear();
        std::unique_ptr<CFont> pFont(new CFont);
        if (!pFont->CreateFontIndirect(&key.lf))
            return nullptr;
        it = fonts.emplace(key, std::move(pFont)).first;
    }
    g_pLastKey = &it->first;
    g_pLastFont = it->second.get();
    return g_pLastFont;
}

size_t CKVGridFontCache::GetCount()
{
    return Fonts().size();
}

void CKVGridFontCache::Clear()
{
    g_pLastKey = nullptr;
    g_pLastFont = nullptr;
    Fonts().clear();
}
