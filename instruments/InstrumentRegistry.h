#pragma once

#include "world/InstrumentFactory.h"

// The factory of this layer's instruments by type code (0 RBI, 1 MDI, 2 RMI,
// 3 heading indicator, 4 VOR indicator, 5 HSI, 6 two-needle RMI), to be
// handed to the world (TWelt) by every program that builds one; an unknown
// code makes nothing.
TInstrumentFactory InstrumentFactory();
