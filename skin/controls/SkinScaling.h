#pragma once

namespace vxt::skin {

// Skins are pixel art: on a high-density screen they are scaled by a whole factor only
// (1.5 becomes 2, 1.25 stays 1), nearest neighbour, with window masks scaled the same.
// Call before the QApplication is created.
void UseWholeSkinScaleFactors();

}  // namespace vxt::skin
