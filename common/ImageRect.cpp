/*
 * Computes where a picture sits inside rc by scaling it with one factor and moving rc's edges
 * inward.
 */
#include "common/ImageRect.h"

void FitImageRect(CRect& rc, int w, int h, int nAlign)
{
    if (h == 0 || nAlign < 1 || nAlign > 3)
        return;
    int W = rc.Width();
    int H = rc.Height();
    double rw = (double)w / W;
    double rh = (double)h / H;
    int nWidth = w;
    int nHeight = h;
    if (w > W && h > H)
    {
        // The larger ratio wins so both sides fit: 200x200 in 100x50 gives rw 2, rh 4, r 4, a
        // 50x50 picture and dx 25.
        double r = rw >= rh ? rw : rh;
        nWidth = (int)(w / r);
        nHeight = (int)(h / r);
    }
    else if (w > W)
    {
        nWidth = W;
        nHeight = (int)(h / rw);
    }
    else if (h > H)
    {
        nWidth = (int)(w / rh);
        nHeight = H;
    }

    int dx = (W - nWidth) / 2;
    rc.left += dx;
    rc.right -= dx;
    if (nAlign == 1)
    {
        rc.bottom = rc.top + nHeight;
    }
    else if (nAlign == 2)
    {
        int dy = (H - nHeight) / 2;
        rc.top += dy;
        rc.bottom -= dy;
    }
    else
    {
        rc.top = rc.bottom - nHeight;
    }
}
