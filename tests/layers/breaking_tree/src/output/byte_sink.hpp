#pragma once
#include "byte_sink_detail.hpp"
