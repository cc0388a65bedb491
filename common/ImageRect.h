// Fitting a picture into a rectangle, never enlarging it.
#pragma once

#include "mfc/Afx.h"

// Shrinks a w x h picture to fit rc (keeping its proportions), centres it
// horizontally and places it at the top (1), middle (2) or bottom (3). Any
// other alignment, or h of 0, leaves rc unchanged.
void FitImageRect(CRect& rc, int w, int h, int nAlign);
