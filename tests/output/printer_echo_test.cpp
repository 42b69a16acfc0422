// The printer echo of the console report: what the printer receives, and a
// printer that is missing or full ending the report with its own error at the
// report's call.
#include "output/printer_echo.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "report_harness.hpp"
#include "output/output_buffer.hpp"
#include "output/console_writer.hpp"
#include "output/report_output.hpp"
#include "core/run_time_error.hpp"
#include "integer_put.hpp"
#include "string_sink.hpp"

namespace vornelix {
namespace {

// A printer that takes no more paper: every write fails with ENOSPC.
constexpr const char* full_printer = "/dev/full";

TEST(PrinterEcho, FullPrinterIsOutOfPaper) {
    PrinterEcho echo(full_printer);
    echo.toggle();
    try {
        echo.echo("A\r");
        FAIL() << "no failure";
    } catch (const DeviceFailure& failure) {
        EXPECT_EQ(failure.number, error::out_of_paper);
    }
}

TEST(PrinterEcho, MissingPrinterIsDeviceUnavailable) {
    harness::TempDir dir;
    PrinterEcho echo(dir.path() + "/lp0");
    echo.toggle();
    echo.echo("");  // nothing to echo: the printer is not opened yet
    try {
        echo.echo("x");
        FAIL() << "no failure";
    } catch (const DeviceFailure& failure) {
        EXPECT_EQ(failure.number, 68);
    }
}

TEST(PrinterEcho, SendsEachCrAsCrLfAndOpensOnTheFirstByte) {
    harness::TempDir dir;
    const std::string printer = dir.write("lp0", "");
    PrinterEcho echo(printer);
    echo.toggle();
    echo.echo("");
    echo.echo("A\rB\n");
    echo.echo("\r");
    EXPECT_EQ(harness::read_file(printer), "A\r\nB\n\r\n");
}

// The console report with the echo on: the printer gets each item and each
// line end, as CR LF.
TEST(PrinterEcho, ConsoleReportIsPrintedLineByLine) {
    harness::TempDir dir;
    const std::string printer = dir.write("lp0", "");
    StringSink screen;
    {
        OutputBuffer buffer(screen);
        ConsoleWriter writer(buffer, 80, 1, printer);
        ReportOutput out(writer, 80);
        out.toggle_printer_echo();
        out.put("A");
        out.put("B");
        out.end_line();
        out.put(-5);
        out.end_line();
        out.end_line();
    }
    EXPECT_EQ(harness::read_file(printer), "AB\r\n-5 \r\n\r\n");
    EXPECT_EQ(screen.bytes(), "AB\r\n-5 \r\n\r\n");
}

// Each put operation that meets a failing printer raises the printer's error
// as a run-time error located at the report's own call; no device failure
// escapes it.
TEST(PrinterEcho, FailingPrinterIsARunTimeErrorOfEachPutOperation) {
    harness::TempDir dir;
    const std::string missing_printer = dir.path() + "/lp0";
    using Put = std::function<void(ReportOutput&)>;
    struct Case {
        const char* what;
        Put put;
    };
    const Case operations[] = {
        {"put of a label", [](ReportOutput& out) { out.put("x"); }},
        {"put of a label, then end_line",
         [](ReportOutput& out) {
             out.put("x");
             out.end_line();
         }},
        {"end_line of an empty line", [](ReportOutput& out) { out.end_line(); }},
        {"put of a number", [](ReportOutput& out) { out.put(7); }},
        {"put of a number, then end_line",
         [](ReportOutput& out) {
             out.put(7);
             out.end_line();
         }},
        {"put_integer, then end_line",
         [](ReportOutput& out) {
             put_integer(out, 7);
             out.end_line();
         }},
        {"a label and a number, then end_line",
         [](ReportOutput& out) {
             out.put("Width -- ");
             out.put(7);
             out.end_line();
         }},
    };
    struct Printer {
        std::string device;
        int error;
    };
    const Printer printers[] = {
        {missing_printer, error::device_unavailable},
        {full_printer, error::out_of_paper},
    };
    for (const Printer& printer : printers) {
        for (const Case& c : operations) {
            SCOPED_TRACE(testing::Message() << c.what << " to " << printer.device);
            StringSink screen;
            OutputBuffer buffer(screen);
            ConsoleWriter writer(buffer, 80, 1, printer.device);
            ReportOutput out(writer, 80);
            out.toggle_printer_echo();
            try {
                c.put(out);
                ADD_FAILURE() << "no failure";
            } catch (const RunTimeError& failure) {
                EXPECT_EQ(failure.number, printer.error);
                // Located at the call here, not inside the output's code.
                EXPECT_STREQ(failure.where.file_name(), __FILE__);
            } catch (const DeviceFailure& failure) {
                ADD_FAILURE() << "device failure " << failure.number << " escaped";
            }
        }
    }
}

}  // namespace
}  // namespace vornelix
