#pragma once

namespace gridline {

// The engine-wide shadow setting the window renderer reads; headless it is just state.
enum class ShadowQuality {
  Disable,   // no shadows
  HardOnly,  // hard-edged shadows only
  All,       // hard and soft shadows
};

}  // namespace gridline
