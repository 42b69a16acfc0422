#include "report/run_report.hpp"
