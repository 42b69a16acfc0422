#include "core/ending.hpp"
