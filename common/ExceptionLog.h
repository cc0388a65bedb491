// The log line of an exception stopped at a window procedure or a thread's
// entry (the class-library layer catches them there and carries on). Each
// program calls InstallExceptionLog once at start, so a failure in the field
// leaves a trace in its log.
#pragma once

// Routes every exception the class-library layer stops to the log:
// "程序异常，位置<where>，线程<id>：<what>". Any thread; safe to call again.
void InstallExceptionLog();
