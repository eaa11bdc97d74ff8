#pragma once
// The host's two task loops: the main-thread loop, run by the UI thread's event
// loop (a ManualClock in tests), and the logic-thread loop for slow work. The host
// starts them once; code that finds them missing does its work at once.
//
//   if (Util::Misc::IsInitAsyncMsgLoop())
//     if (auto* loop = Util::Misc::GetMainThreadLoop()) { loop->PostTask(std::move(task)); return; }
//   task->Run();

#include "platform/corekit/export.h"
#include "platform/taskline/message_loop.h"

namespace Taskline {

enum class LogicThread {
  kOwnThread,   // a worker thread of its own; its delays follow the system clock
  kOnMainLoop,  // runs on the UI thread's queue, so that tests stay in step with their clock
};

/// Starts both loops; the calling thread becomes the main thread. Again while
/// running: nothing.
COREKIT_EXPORT void InitAsyncLoops(LogicThread logic = LogicThread::kOwnThread);
/// Stops both loops: the logic thread ends after its current task, and tasks that
/// did not run are cancelled. Loop pointers stay valid and refuse new tasks.
COREKIT_EXPORT void ShutdownAsyncLoops();
/// Cancels the tasks that wait on both loops and keeps the loops running: the host drops the plug-in's tasks this
/// way before it unloads the code they would run and destroy.
COREKIT_EXPORT void DropWaitingTasks();

class ScopedAsyncLoops {
 public:
  explicit ScopedAsyncLoops(LogicThread logic = LogicThread::kOwnThread) { InitAsyncLoops(logic); }
  ~ScopedAsyncLoops() { ShutdownAsyncLoops(); }
  ScopedAsyncLoops(const ScopedAsyncLoops&) = delete;
  ScopedAsyncLoops& operator=(const ScopedAsyncLoops&) = delete;
};

}  // namespace Taskline

namespace Util::Misc {

COREKIT_EXPORT BOOL IsInitAsyncMsgLoop();
/// nullptr while the loops are not started.
COREKIT_EXPORT Taskline::MessageLoop* GetMainThreadLoop();
COREKIT_EXPORT Taskline::MessageLoop* GetLogicThreadLoop();

}  // namespace Util::Misc
