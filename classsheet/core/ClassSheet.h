// The class sheet's fixed shape: 40 pupil rows.
#pragma once

namespace kotopal {
inline constexpr int kPupilRows = 40;
}
