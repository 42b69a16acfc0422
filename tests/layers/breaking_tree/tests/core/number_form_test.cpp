#include "core/number_form.hpp"
#include "report/run_report.hpp"
#include "report_harness.hpp"
#include "nowhere.hpp"
