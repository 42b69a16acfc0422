#include "report/run_report.hpp"
  #  include "core/ending.hpp"
