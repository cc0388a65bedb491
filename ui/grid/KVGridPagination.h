// Page breaks of grid printing, as a pure function of the row heights (or
// column widths): a page takes items while they fit into the body; an item
// larger than the body gets a page of its own (printed clipped).
#pragma once

#include <vector>

// The first item of each page, for items nFirst .. sizes.size() - 1; at
// least one page (starting at nFirst) even without items.
std::vector<int> KvGridPaginate(const std::vector<int>& sizes, int nFirst, int nBody);
