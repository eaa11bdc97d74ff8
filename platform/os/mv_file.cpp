/*
 * Opens host files as IMVFile objects: the file itself for reading, a private copy for writing.
 * FS::CreateFileW checks the mode and resolves the path; for writing, MakeCopy then puts a
 * temporary file beside the target and CMVFile works on that. Close commits the copy over the
 * target if it changed and lets it vanish otherwise. It also gives up the file handle, and the
 * methods take a null handle as the sign that the object is closed.
 */
#include "platform/os/mv_file.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <memory>

#include "platform/com/object.h"
#include "platform/os/detail/fs_path.h"

namespace {

// The low twelve bits hold one access value, not flags to combine: 0x9001 splits into access
// 0x0001 plus create and truncate, while access 0x0003 equals no known value and is refused.
constexpr DWORD kAccessMask = 0x0FFF;
constexpr DWORD kKnownBits = kAccessMask | kFileCreate | kFileTruncate;
constexpr qint64 kCopyChunk = 1 << 16;

class CMVFile final : public com::Object<IMVFile> {
 public:
  // Reading: the file itself.
  explicit CMVFile(std::unique_ptr<QFile> file) : file_(std::move(file)) {}
  // Writing: a private copy that replaces `target` on close.
  CMVFile(std::unique_ptr<QTemporaryFile> copy, QString target, bool is_new)
      : file_(std::move(copy)), target_(std::move(target)), writable_(true), changed_(is_new) {}
  // The result of this implicit close is lost, so a caller that must know whether the content was
  // stored calls Close itself.
  ~CMVFile() override { Close(); }

  HRESULT Read(void* buffer, DWORD size, DWORD* done) override {
    if (done) *done = 0;
    if (!file_) return E_UNEXPECTED;
    if (!buffer && size) return E_POINTER;
    qint64 n = file_->read(static_cast<char*>(buffer), size);
    if (n < 0) return E_FAIL;
    if (done) *done = static_cast<DWORD>(n);
    // A request for zero bytes gives S_OK even at the end; S_FALSE needs a non-zero size.
    return n == 0 && size ? S_FALSE : S_OK;
  }

  HRESULT Write(const void* buffer, DWORD size, DWORD* done) override {
    if (done) *done = 0;
    if (!file_) return E_UNEXPECTED;
    if (!writable_) return E_ACCESSDENIED;
    if (!buffer && size) return E_POINTER;
    qint64 n = file_->write(static_cast<const char*>(buffer), size);
    if (n < 0) return E_FAIL;
    changed_ = true;
    if (done) *done = static_cast<DWORD>(n);
    return n == static_cast<qint64>(size) ? S_OK : E_FAIL;
  }

  HRESULT Seek(INT64 offset, DWORD origin, UINT64* position) override {
    if (!file_) return E_UNEXPECTED;
    INT64 base;
    switch (origin) {
      case kSeekBegin:
        base = 0;
        break;
      case kSeekCurrent:
        base = file_->pos();
        break;
      case kSeekEnd:
        base = file_->size();
        break;
      default:
        return E_INVALIDARG;
    }
    INT64 target = base + offset;
    if (target < 0 || !file_->seek(target)) return E_INVALIDARG;
    if (position) *position = static_cast<UINT64>(target);
    return S_OK;
  }

  HRESULT GetLength(UINT64* length) override {
    if (!length) return E_POINTER;
    if (!file_) return E_UNEXPECTED;
    *length = static_cast<UINT64>(file_->size());
    return S_OK;
  }

  HRESULT SetLength(UINT64 length) override {
    if (!file_) return E_UNEXPECTED;
    if (!writable_) return E_ACCESSDENIED;
    // Cutting the file below the position makes Qt pull the position back, so it is saved and set
    // again.
    qint64 pos = file_->pos();
    if (!file_->resize(static_cast<qint64>(length))) return E_FAIL;
    file_->seek(pos);
    changed_ = true;
    return S_OK;
  }

  HRESULT ReadAll(std::vector<BYTE>* content) override {
    if (!content) return E_POINTER;
    if (!file_) return E_UNEXPECTED;
    if (!file_->seek(0)) return E_FAIL;
    QByteArray all = file_->readAll();
    content->assign(all.begin(), all.end());
    return S_OK;
  }

  HRESULT Close() override {
    if (!file_) return E_UNEXPECTED;
    // Taking the handle out first makes later calls fail even when the commit does, and turns the
    // destructor's Close into a no-op after an explicit one.
    std::unique_ptr<QFile> file = std::move(file_);
    if (!writable_ || !changed_) return S_OK;  // the private copy removes itself
    // The cast holds because writable_ is set only by the constructor that takes a QTemporaryFile.
    auto* copy = static_cast<QTemporaryFile*>(file.get());
    if (!os::detail::CommitFile(*copy, target_)) return E_FAIL;
    // Auto-removal stays on until the commit has succeeded, so that a failed one does not leave
    // the copy behind.
    copy->setAutoRemove(false);
    return S_OK;
  }

 private:
  std::unique_ptr<QFile> file_;
  QString target_;
  bool writable_ = false;
  // True from the start for a new or truncated file, so that closing it without a write still
  // yields an empty file. Otherwise Write or SetLength sets it.
  bool changed_ = false;
};

// The private copy of `target`, holding its content unless `empty`.
std::unique_ptr<QTemporaryFile> MakeCopy(const QString& target, bool empty) {
  // The copy lies in the target's own folder, hence on the same file system, where a rename can
  // replace the target in one step.
  auto copy = std::make_unique<QTemporaryFile>(target + QStringLiteral(".XXXXXX.part"));
  if (!copy->open()) return nullptr;
  if (!empty) {
    QFile original(target);
    if (!original.open(QIODevice::ReadOnly)) return nullptr;
    while (!original.atEnd()) {
      QByteArray chunk = original.read(kCopyChunk);
      // An empty chunk before the end is a read error. Giving up here keeps a partial copy from
      // replacing the original.
      if (chunk.isEmpty() || copy->write(chunk) != chunk.size()) return nullptr;
    }
    copy->seek(0);
  }
  return copy;
}

}  // namespace

namespace FS {

HRESULT CreateFileW(LPCWSTR path, DWORD mode, IMVFile** file) {
  if (!file) return E_POINTER;
  *file = nullptr;
  const DWORD access = mode & kAccessMask;
  const bool writes = access == kFileWrite || access == kFileReadWrite;
  if ((mode & ~kKnownBits) || (access != kFileRead && access != kFileReadShared && !writes)) return E_INVALIDARG;
  if (!writes && (mode & (kFileCreate | kFileTruncate))) return E_INVALIDARG;
  QString real = os::detail::ResolvePath(path);
  if (real.isEmpty()) return E_INVALIDARG;

  QFileInfo info(real);
  if (info.isDir()) return E_FAIL;
  if (!writes) {
    auto f = std::make_unique<QFile>(real);
    if (!f->open(QIODevice::ReadOnly)) return E_FAIL;
    *file = com::Make<CMVFile>(std::move(f)).Detach();
    return S_OK;
  }
  const bool exists = info.exists();
  if (!exists && !(mode & kFileCreate)) return E_FAIL;
  if (!exists && !os::detail::MakeParentFolder(real)) return E_FAIL;
  // A missing file has no content to copy and a truncated one must not keep any; the same
  // condition marks the object as changed below.
  auto copy = MakeCopy(real, !exists || (mode & kFileTruncate));
  if (!copy) return E_FAIL;
  *file = com::Make<CMVFile>(std::move(copy), real, !exists || (mode & kFileTruncate)).Detach();
  return S_OK;
}

}  // namespace FS
