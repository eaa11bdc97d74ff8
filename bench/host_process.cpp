// The host as a program of its own, beside a running server: the time from its start
// to the first paint that shows home timeline rows, on a profile of an earlier run (its
// wall time and its processor time), and its peak memory with a full home timeline,
// against a Qt program with one label and against a list view of the same rows.
//
// A start's processor time on the shared machine moves by a third from one moment to the
// next, for both programs alike, and a start finds the caches warm or cold by what ran just
// before it. So the starts are taken in pairs, each measured start right after an
// unmeasured one of the same program, the side that goes first alternating, and a start
// ratio is the median of the pairs' own ratios.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/support/home_seed.h"
#include "bench/support/process_probe.h"
#include "bench/support/ratios.h"
#include "server/transport/skrib_server.h"
#include "zimo/core/host.h"
#include "zimo/core/server_process.h"

namespace {

constexpr int kFullRows = 300;
constexpr int kQuickRows = 40;
constexpr int kServerMessages = 420;
constexpr int kStartPairs = 9;
constexpr int kListShows = 5;
constexpr double kProbeTimeoutS = 90;
constexpr char kServicePass[] = "20261229";
constexpr int kListWidth = 400, kListHeight = 640;  // about the home timeline of the main panel

// The rows as the list view program reads them: "uin<TAB>nick<TAB>text" a line.
bool WriteRows(const std::string& path, const std::vector<bench::SeededMessage>& rows, int count) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::WriteOnly)) return false;
  for (int i = 0; i < count && i < static_cast<int>(rows.size()); ++i) {
    const bench::SeededMessage& m = rows[static_cast<std::size_t>(i)];
    QString text = m.text;
    text.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    file.write(QByteArray::number(m.sender) + '\t' + m.nick.toUtf8() + '\t' + text.toUtf8() + '\n');
  }
  return file.flush();
}

// The processor time a probe printed after its word ("painted 0.123").
double PrintedSeconds(const std::string& line) {
  const std::size_t space = line.find(' ');
  return space == std::string::npos ? 0 : std::strtod(line.c_str() + space + 1, nullptr);
}

// The median of ours[i] / theirs[i].
double MedianOfPairs(const std::vector<double>& ours, const std::vector<double>& theirs) {
  std::vector<double> ratios;
  for (std::size_t i = 0; i < ours.size() && i < theirs.size(); ++i)
    if (theirs[i] > 0) ratios.push_back(ours[i] / theirs[i]);
  return bench::Median(ratios);
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "bench_host_process: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  bench::TakeQuick(&argc, argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");  // for the probes
  QCoreApplication app(argc, argv);
  const std::string bin = QCoreApplication::applicationDirPath().toStdString();
  QTemporaryDir folder;
  if (!folder.isValid()) return Fail("no temporary folder");
  const std::string db = QDir(folder.path()).filePath("skrib.db").toStdString();
  const std::string profile = QDir(folder.path()).filePath("profile").toStdString();
  const std::string rows_file = QDir(folder.path()).filePath("rows.txt").toStdString();
  setenv(zimo::kServicePassVariable, kServicePass, 1);
  {
    server::ServerOptions options;
    options.db_path = QString::fromStdString(db);
    server::SkribServer seeding(options);
    QString error;
    if (!seeding.Start(error)) return Fail(error.toStdString());
    const std::vector<bench::SeededMessage> seeded = bench::SeedHomeTimeline(seeding.db(), kServerMessages);
    if (seeded.empty() || !WriteRows(rows_file, seeded, bench::Quick() ? kQuickRows : kFullRows))
      return Fail("cannot seed the store");
  }
  zimo::ServerProcess server;
  std::string error;
  if (!server.Start(bin + "/skrib-server", db, &error)) return Fail(error);

  // A program may stand in the host probe's place and start it, to look at what the host runs
  // (bench/start_functions.sh).
  const QString stand_in = qEnvironmentVariable("SKRIB_HOST_PROBE");
  const std::string probe = stand_in.isEmpty() ? bin + "/host_probe" : stand_in.toStdString();
  const std::string label = bin + "/label_window";
  const std::string list = bin + "/list_window";
  const std::string port = std::to_string(server.http_port());
  const std::string address = server.address();
  auto host_args = [&](std::vector<std::string> mode) {
    for (const std::string& a : {std::string("--profile"), profile, std::string("--server"), address,
                                 std::string("--server-secret"), server.secret_file()})
      mode.push_back(a);
    return mode;
  };
  // The first run makes the profile that the measured starts open.
  const bench::ProbeRun prime = bench::RunProbe(probe, host_args({"prime", port}), kProbeTimeoutS);
  if (!prime.ok) return Fail("the host did not start");
  std::printf("saved home timeline: %s\n", prime.line.c_str());

  // A start measured right after one that is not.
  auto warm_start = [](const std::string& program, const std::vector<std::string>& args) {
    if (!bench::RunProbe(program, args, kProbeTimeoutS).ok) return bench::ProbeRun{};
    return bench::RunProbe(program, args, kProbeTimeoutS);
  };
  std::vector<double> host_starts, label_starts, label_peaks, host_cpu, label_cpu;
  const int starts = bench::Quick() ? 1 : kStartPairs;
  for (int i = 0; i < starts; ++i) {
    bench::ProbeRun host, plain;
    if (i % 2 == 0) {
      host = warm_start(probe, host_args({"start", port}));
      plain = warm_start(label, {});
    } else {
      plain = warm_start(label, {});
      host = warm_start(probe, host_args({"start", port}));
    }
    if (!host.ok || !plain.ok) return Fail("a start failed");
    host_starts.push_back(host.seconds);
    label_starts.push_back(plain.seconds);
    label_peaks.push_back(static_cast<double>(plain.peak_rss_kb));
    host_cpu.push_back(PrintedSeconds(host.line));
    label_cpu.push_back(PrintedSeconds(plain.line));
    std::printf("start: host %.3f s (processor %.3f s), label %.3f s (processor %.3f s)\n", host.seconds,
                host_cpu.back(), plain.seconds, label_cpu.back());
  }
  std::printf("start medians: host %.4f s (processor %.4f s), label %.4f s (processor %.4f s)\n",
              bench::Median(host_starts), bench::Median(host_cpu), bench::Median(label_starts),
              bench::Median(label_cpu));
  const int rows = bench::Quick() ? kQuickRows : kFullRows;
  const bench::ProbeRun full = bench::RunProbe(probe, host_args({"rows", std::to_string(rows), port}), kProbeTimeoutS);
  if (!full.ok) return Fail("the home timeline did not fill");
  std::vector<double> list_peaks;
  for (int i = 0; i < (bench::Quick() ? 1 : kListShows); ++i) {
    const bench::ProbeRun shown =
        bench::RunProbe(list, {rows_file, std::to_string(kListWidth), std::to_string(kListHeight)}, kProbeTimeoutS);
    if (!shown.ok) return Fail("the list view did not show its rows");
    list_peaks.push_back(static_cast<double>(shown.peak_rss_kb));
  }
  std::printf("peak memory: host with %s %ld kB, label %.0f kB, list view with its rows %.0f kB\n", full.line.c_str(),
              full.peak_rss_kb, bench::Median(label_peaks), bench::Median(list_peaks));
  server.Stop();
  bench::PrintRatio("start_vs_empty_window", MedianOfPairs(host_starts, label_starts));
  bench::PrintRatio("memory_vs_empty_window", static_cast<double>(full.peak_rss_kb) / bench::Median(label_peaks));
  const double cpu_ratio = MedianOfPairs(host_cpu, label_cpu);
  if (cpu_ratio > 0) bench::PrintRatio("start_cpu_vs_empty_window", cpu_ratio);
  bench::PrintRatio("memory_vs_listview", static_cast<double>(full.peak_rss_kb) / bench::Median(list_peaks));
  return 0;
}
