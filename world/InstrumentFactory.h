#pragma once

#include "world/vxInterfaces.h"

#include <functional>
#include <memory>

class ImageSurface;

// The world does not know the instrument classes: whoever builds a world
// hands it the instruments layer's factory (InstrumentFactory() there), and
// every aircraft of that world creates its instruments through it. nullptr
// for a type code the factory does not know.
using TInstrumentFactory =
    std::function<std::shared_ptr<IInstrument>(int instrType, ImageSurface* image, int left, int top,
                                               int width, const std::shared_ptr<IObserver>& radial)>;
