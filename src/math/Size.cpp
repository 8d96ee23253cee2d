/*
 * Formats the stored pair as text, labelled as width and height.
 */
#include "math/Size.h"

#include "util/Numbers.h"

namespace math {

std::string Size::toString() const { return util::str("[Size] w:", _x, " h:", _y); }

}  // namespace math
