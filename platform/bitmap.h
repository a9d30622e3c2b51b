// SPDX-License-Identifier: MIT
// The form library's bitmap: a BMP file read into memory, answering the
// colour of any pixel (image/bitmap.h does the reading).
#pragma once

#include "image/bitmap.h"
#include "platform/object.h"

class TBitmap : public TObject, public BmpImage {};
