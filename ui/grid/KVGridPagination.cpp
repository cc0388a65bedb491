/*
 * Walks the items from nFirst, starting a new page when the running total is nonzero and the next
 * item would pass nBody; negative sizes count as zero.
 */
#include "ui/grid/KVGridPagination.h"

std::vector<int> KvGridPaginate(const std::vector<int>& sizes, int nFirst, int nBody)
{
    std::vector<int> pages(1, nFirst);
    long long nRunning = 0;
    for (int i = nFirst; i < (int)sizes.size(); ++i)
    {
        int nSize = sizes[i] > 0 ? sizes[i] : 0;
        if (nRunning > 0 && nRunning + nSize > nBody)
        {
            pages.push_back(i);
            nRunning = nSize;
        }
        else
        {
            nRunning += nSize;
        }
    }
    return pages;
}
