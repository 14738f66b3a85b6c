// check-native-image over small PE images linked here with the cross
// compiler: a native image of declared ntdll calls passes; a console program,
// an image with a call the native-call header does not declare, and one
// without the program's texts fail, each naming what is wrong.

#include "tools/testsupport/command.h"
#include "tools/testsupport/temp_dir.h"
#include "tools/testsupport/tool_path.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using testsupport::run_command;

namespace {

const std::string kCompiler = "i686-w64-mingw32-g++";
const std::string kChecker = testsupport::beside_program(BOOTSTEP_TOOLS) + "/check-native-image";

bool cross_compiler_present() { return run_command({"sh", "-c", "command -v " + kCompiler}).status == 0; }

const char* const kNativeLink[] = {"-nostdlib", "-nostartfiles", "-Wl,--subsystem,native",
                                   "-Wl,-e,_NtProcessStartup@4"};

// The entry calls `call` (an ntdll function of one pointer) and the image
// holds `texts`.
std::string native_source(const std::string& call, const std::string& texts) {
    return "extern \"C\" __declspec(dllimport) long __stdcall " + call +
           "(void*);\n"
           "const char* volatile texts[] = {" +
           texts +
           "};\n"
           "extern \"C\" void __stdcall NtProcessStartup(void*) { " +
           call + "(0); }\n";
}

struct image_case {
    const char* name;
    std::string source;
    bool native;  // linked for the native subsystem against ntdll alone
    int status;
    std::vector<std::string> said;
};

TEST(CheckNativeImage, PassesOnlyANativeImageOfDeclaredNtdllCallsWithTheTexts) {
    if (!cross_compiler_present()) GTEST_SKIP() << kCompiler << " is not installed";
    const std::string both = "\"Quenmar BOOTSTEP\", \"Rebooting...\"";
    const image_case cases[] = {
        {"native", native_source("NtDisplayString", both), true, 0, {"PE32, native subsystem, 1 names"}},
        {"console",
         "#include <cstdio>\nint main() { std::puts(\"Quenmar BOOTSTEP\"); std::puts(\"Rebooting...\"); }\n",
         false,
         1,
         {"not for the native subsystem", "imports from kernel32.dll"}},
        {"undeclared", native_source("RtlFreeUnicodeString", both), true, 1,
         {"imports RtlFreeUnicodeString, which platform/nt/nt_api.h does not declare"}},
        {"textless", native_source("NtDisplayString", "\"Quenmar BOOTSTEP\""), true, 1,
         {"holds no \"Rebooting...\""}},
    };
    testsupport::temp_dir dir;
    for (const image_case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string source = dir.file(std::string(c.name) + ".cpp");
        const std::string image = dir.file(std::string(c.name) + ".exe");
        std::ofstream(source) << c.source;
        std::vector<std::string> link{kCompiler, "-O0", source, "-o", image};
        if (c.native) {
            link.insert(link.end(), std::begin(kNativeLink), std::end(kNativeLink));
            link.push_back("-lntdll");
        }
        auto built = run_command(link, "", true);
        ASSERT_EQ(built.status, 0) << built.err;

        auto checked = run_command({kChecker, image}, "", true);
        EXPECT_EQ(checked.status, c.status) << checked.out << checked.err;
        for (const std::string& text : c.said) EXPECT_NE(checked.out.find(text), std::string::npos) << checked.out;
    }

    // Not an image at all: the checker cannot read it.
    std::ofstream(dir.file("plain.txt")) << "Quenmar BOOTSTEP\nRebooting...\n";
    auto plain = run_command({kChecker, dir.file("plain.txt")}, "", true);
    EXPECT_EQ(plain.status, 2) << plain.out << plain.err;
}

}  // namespace
