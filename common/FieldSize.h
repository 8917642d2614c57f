// The play field, which is also the whole window of both programs.
#pragma once

namespace Common {

const int kFieldWidth = 800;
const int kFieldHeight = 600;

}  // namespace Common
