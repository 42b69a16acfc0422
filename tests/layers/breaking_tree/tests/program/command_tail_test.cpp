#include "app/about_texts.hpp"
#include "report_harness.hpp"
