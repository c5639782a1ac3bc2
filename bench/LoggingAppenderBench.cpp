// One event through the file appender: the layout formats it into the stream writer, the file
// stream writes it and the appender flushes, as every logged event costs. The event and the file
// stay the same; the pattern keeps each event at a few bytes so the file stays small.
#include <benchmark/benchmark.h>

#include "BenchCheck.h"
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/IO/Disk/DiskModule.h"
#include "ClassLibrary/Logging/LoggingModule.h"
#include "ClassLibrary/Logging/ZKFileAppender.h"
#include "ClassLibrary/Logging/ZKLogManager.h"
#include "ClassLibrary/Logging/ZKLoggingEvent.h"
#include "ClassLibrary/Logging/ZKPatternLayout.h"

namespace LoggingAppenderBench {

void BM_FileAppender_OneEvent(benchmark::State& state) {
    ZKKR::SetPanicMode(ZKKR::kPanicThrowException);
    ZKRF::RegisterReflectionModule();
    ZKLG::RegisterLoggingModule();
    ZKIOD::RegisterDiskModule();
    ZKLG::SetLogManagerEnabled(true);
    ZKLG::GetLogManager()->Initialize(nullptr);
    char folder[] = "/tmp/zklogbench-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string path = std::string(folder) + "/bench.log";
    const std::u16string widePath(path.begin(), path.end());
    {
        ZKLG::ZKPatternLayout layout(u"%m%n");
        ZKLG::ZKFileAppender appender;
        appender.SetLayout(&layout);
        appender.SetFilePath(widePath.c_str());
        ZKKR::ZKAllocator* heap = GetSystemHeapAllocator();
        ZKLG::ZKLoggingEvent event(heap, heap);
        event.level = ZKLG::ZKLogLevel::INFO;
        event.eventCategoryName.assign(u"Bench");
        event.message.assign(u"x");
        appender.DoAppend(&event);
        struct stat written {};
        ZKBench::Require(stat(path.c_str(), &written) == 0 && written.st_size > 0, "the event reached the file");
        for (auto _ : state) appender.DoAppend(&event);
    }
    unlink(path.c_str());
    rmdir(folder);
    ZKLG::GetLogManager()->Finalize();
    ZKLG::SetLogManagerEnabled(false);
}
BENCHMARK(BM_FileAppender_OneEvent);

}  // namespace LoggingAppenderBench
