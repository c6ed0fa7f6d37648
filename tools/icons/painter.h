// A square cell of RGBA pixels that shapes are painted into, back to front, with antialiased
// edges taken from their signed distances.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <glm/glm.hpp>

namespace icons {

using Shape = std::function<float(glm::vec2)>;  // signed distance in cell units

glm::vec4 Hex(uint32_t rgb, float alpha = 1.0f);  // 0xRRGGBB to a colour

class Cell {
  public:
    explicit Cell(int size) : size_(size), rgba_(static_cast<size_t>(size) * size, glm::vec4(0)) {}
    void Paint(glm::vec4 color, const Shape& shape);  // over what is there
    // The shape in fill with an outline of line, width cell units wide, around it.
    void Outlined(glm::vec4 fill, glm::vec4 line, float width, const Shape& shape);
    void PaintCoverage(glm::vec4 color, const std::vector<uint8_t>& coverage);  // size x size
    int size() const { return size_; }
    const std::vector<glm::vec4>& pixels() const { return rgba_; }  // rows from the top

  private:
    void Blend(size_t at, glm::vec4 color, float coverage);
    int size_;
    std::vector<glm::vec4> rgba_;
};

}  // namespace icons
