#pragma once
#include <string_view>
#include "core/call_site.hpp"
#include "report/report_session.hpp"
