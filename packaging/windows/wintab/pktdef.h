// See wintab.h beside this file.
#pragma once
#include "wine/pktdef.h"
#include "wintab.h"
