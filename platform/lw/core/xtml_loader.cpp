// Layout loading: a reference names a file of the skin and a node in it; the
// node's attributes and children are built into an existing element or into a
// new one of the node's kind.

#include <tinyxml.h>

#include <QFile>
#include <QHash>
#include <memory>
#include <vector>

#include "platform/lw/api/factory.h"
#include "platform/lw/api/skin.h"
#include "platform/lw/core/class_table.h"
#include "platform/lw/core/node.h"
#include "platform/lw/core/values.h"
#include "platform/lw/skin/skin_files.h"

namespace lw {

namespace {

// Holds its own copies of a node's tag, attributes and source, so it stays valid after the parsed
// document it came from is replaced or dropped.
class Metadata final : public com::Object<ILWMetadata> {
 public:
  Metadata(QString tag, std::vector<std::pair<QString, QString>> attrs, QString source)
      : tag_(std::move(tag)), attrs_(std::move(attrs)), source_(std::move(source)) {}
  HRESULT GetNodeName(std::u16string* out) override {
    if (!out) return E_POINTER;
    *out = ToU16(tag_);
    return S_OK;
  }
  HRESULT GetAttribute(std::u16string_view name, std::u16string* out) override {
    QString n = ToQ(name);
    // Names match without regard to case, and the first match in file order wins. A null `out`
    // turns the call into a test for presence.
    for (const auto& [k, v] : attrs_) {
      if (k.compare(n, Qt::CaseInsensitive) == 0) {
        if (out) *out = ToU16(v);
        return S_OK;
      }
    }
    // S_FALSE is a success code, so FAILED() does not catch a missing attribute. `out` is left as
    // it was, and a caller that must tell "missing" from "empty" compares with S_OK.
    return S_FALSE;
  }
  DWORD GetAttributeCount() override { return static_cast<DWORD>(attrs_.size()); }
  HRESULT GetAttributeAt(DWORD i, std::u16string* name, std::u16string* value) override {
    if (i >= attrs_.size()) return E_INVALIDARG;
    if (name) *name = ToU16(attrs_[i].first);
    if (value) *value = ToU16(attrs_[i].second);
    return S_OK;
  }
  HRESULT GetSource(std::u16string* out) override {
    if (!out) return E_POINTER;
    *out = ToU16(source_);
    return S_OK;
  }

 private:
  QString tag_;
  std::vector<std::pair<QString, QString>> attrs_;
  // The "file|node" reference of the whole load: nested elements carry the same one as the node
  // they were loaded under.
  QString source_;
};

// Parsed files, kept while they do not change on disk.
struct Parsed {
  skin::FileStamp stamp;
  // Shared with running loads: replacing a cache entry does not free a document that a Loader is
  // still walking.
  std::shared_ptr<TiXmlDocument> doc;
};
// Keyed by the resolved path, so different references that resolve to the same path share one
// document.
QHash<QString, Parsed>& Cache() {
  static QHash<QString, Parsed> cache;
  return cache;
}

struct Failure {
  HRESULT code;
  QString reason;
};

// One load, used once: Run() finds the markup node, then Make() and BuildInto() call each other
// down the tree. Make() creates one element and hands its children to BuildInto(), which calls
// Make() for each of them. A failure at any depth ends the load and is undone on the way up.
class Loader {
 public:
  Loader(QString file_ref, QString node) : file_ref_(std::move(file_ref)), node_(std::move(node)) {}

  // `*element` is read as well as written, so it must be initialised: non-null means load into
  // that element, null means make a new one and pass its reference to the caller. On failure a
  // null `*element` stays null.
  HRESULT Run(ILWElement** element, ILWElement* parent) {
    const TiXmlElement* root = nullptr;
    HRESULT hr = FindNode(&root);
    if (FAILED(hr)) return hr;
    // Null also when `parent` is not a framework element. A new element is then attached to
    // nothing here, though its OnCreate() still receives `parent`.
    Node* parent_node = parent ? Node::From(parent) : nullptr;
    if (*element) {
      Node* target = Node::From(*element);
      if (!target) return Fail(E_INVALIDARG, QStringLiteral("the element to load into is not a framework element"));
      size_t before = target->children().size();
      hr = BuildInto(target, root, /*apply_own=*/true);
      // An element that already has a parent stays where it is, and one given as its own parent is
      // not attached to itself.
      if (SUCCEEDED(hr) && parent_node && !target->parent() && parent_node != target) {
        hr = parent_node->AttachChild(target, parent_node->children().size());
        if (FAILED(hr)) Fail(hr, QStringLiteral("cannot add the element to its parent"));
      }
      if (FAILED(hr)) {
        // Take back what this load added.
        std::vector<ComPtr<ILWElement>> added;
        // Children are appended, so those from index `before` on came with this load: with 2
        // children before and 5 now, indexes 2 to 4 go. They are collected first so that
        // destroying them does not depend on the list staying unchanged during the walk.
        for (size_t i = before; i < target->children().size(); ++i)
          added.push_back(target->children()[i]->OuterElement());
        for (auto& a : added) a->Destroy();
      }
      return hr;
    }
    ComPtr<ILWElement> made;
    hr = Make(root, parent_node, parent, &made);
    if (FAILED(hr)) return hr;
    *element = made.Detach();
    return S_OK;
  }

 private:
  HRESULT Fail(HRESULT code, const QString& reason, const TiXmlElement* at = nullptr) {
    QString where = file_ref_ + u'|' + node_;
    if (at) {
      const char* name = at->Attribute("name");
      where += QStringLiteral(" (line %1, <%2%3>)")
                   .arg(at->Row())
                   .arg(QString::fromUtf8(at->Value()))
                   .arg(name ? QStringLiteral(" name=\"%1\"").arg(QString::fromUtf8(name)) : QString());
    }
    Util::LW::Log(1, ToU16(QStringLiteral("layout %1: %2").arg(where, reason)));
    return code;
  }

  HRESULT FindNode(const TiXmlElement** out) {
    QString path = skin::Resolve(skin::PathOfReference(file_ref_));
    if (path.isEmpty()) {
      skin::LogMissing(1, QStringLiteral("layout file \"%1\" is not in the skin").arg(file_ref_));
      return Fail(kErrLayoutFile, QStringLiteral("no such file"));
    }
    // Taken before the file is read. If the file changes in between, the new content is kept under
    // the older stamp and the next load parses again.
    const skin::FileStamp stamp = skin::StampOf(path);
    // Creates an empty entry for a new path, which the null `doc` test below treats as not parsed.
    // The reference holds only while the entry does, so nothing may use `p` after the remove()
    // below.
    Parsed& p = Cache()[path];
    if (!p.doc || p.stamp != stamp) {
      QFile f(path);
      if (!f.open(QIODevice::ReadOnly)) return Fail(kErrLayoutFile, QStringLiteral("cannot read the file"));
      QByteArray data = f.readAll();
      auto doc = std::make_shared<TiXmlDocument>();
      doc->Parse(data.constData(), nullptr, TIXML_ENCODING_UTF8);
      if (doc->Error()) {
        Cache().remove(path);
        return Fail(kErrLayoutMarkup, QStringLiteral("not well-formed at line %1: %2")
                                          .arg(doc->ErrorRow())
                                          .arg(QString::fromUtf8(doc->ErrorDesc())));
      }
      // Stored only after a parse without errors, so broken markup is never served from the cache
      // and is tried again on the next load.
      p.doc = doc;
      p.stamp = stamp;
    }
    doc_ = p.doc;  // kept for the length of the load
    const TiXmlElement* root = doc_->RootElement();
    if (!root) return Fail(kErrLayoutMarkup, QStringLiteral("the file has no root element"));
    // Only direct children of the root are searched, never the root itself or deeper nodes. An
    // empty node name takes the first child, and of several with the same name the first wins.
    for (const TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
      const char* name = e->Attribute("name");
      if (node_.isEmpty() || (name && QString::fromUtf8(name).compare(node_, Qt::CaseInsensitive) == 0)) {
        *out = e;
        return S_OK;
      }
    }
    skin::LogMissing(1, QStringLiteral("layout \"%1|%2\" is not in its file").arg(file_ref_, node_));
    return Fail(kErrLayoutNode, QStringLiteral("no such node"));
  }

  static std::vector<std::pair<QString, QString>> Attributes(const TiXmlElement* x) {
    std::vector<std::pair<QString, QString>> attrs;
    for (const TiXmlAttribute* a = x->FirstAttribute(); a; a = a->Next()) {
      attrs.emplace_back(QString::fromUtf8(a->Name()), QString::fromUtf8(a->Value()));
    }
    return attrs;
  }

  ComPtr<ILWMetadata> MetadataOf(const TiXmlElement* x) {
    return ComPtr<ILWMetadata>(
        com::Make<Metadata>(QString::fromUtf8(x->Value()), Attributes(x), file_ref_ + u'|' + node_).get());
  }

  // Applies a node's attributes (through the outermost object, so that classes
  // read their own) and builds its children.
  HRESULT BuildInto(Node* target, const TiXmlElement* x, bool apply_own) {
    if (apply_own) {
      ComPtr<ILWElement> outer = target->OuterElement();
      // Reason() reads this shared text after a failure. Without the clear, it could report the
      // message of an earlier element.
      LastAttributeError().clear();
      HRESULT hr = outer->SetMetadata(MetadataOf(x).get());
      // A missing image keeps its own code so that callers can tell it apart; other refusals are
      // reported as a markup error.
      if (FAILED(hr)) return Fail(hr == kErrImageMissing ? hr : kErrLayoutMarkup, Reason(hr), x);
    }
    target->BeginUpdate();
    HRESULT result = S_OK;
    for (const TiXmlElement* c = x->FirstChildElement(); c; c = c->NextSiblingElement()) {
      ComPtr<ILWElement> child;
      result = Make(c, target, target->OuterElement().get(), &child);
      // Leaves the loop instead of returning, so that EndUpdate() still pairs with BeginUpdate().
      if (FAILED(result)) break;
    }
    target->EndUpdate();
    return result;
  }

  // Prefers the text left by the attribute that failed and falls back to the bare code in eight
  // hex digits, such as 0x80004005.
  static QString Reason(HRESULT hr) {
    if (!LastAttributeError().isEmpty()) return LastAttributeError();
    return QStringLiteral("the element refused its attributes (0x%1)").arg(static_cast<uint>(hr), 8, 16, QChar(u'0'));
  }

  // The order matters: attach, SetMetadata(), OnCreate(), then children. The element is in its
  // parent before it sees attributes or creates itself, and its own layout exists before the
  // markup's children are added behind it. `out` is set only when the whole subtree is built.
  HRESULT Make(const TiXmlElement* x, Node* parent, ILWElement* parent_element, ComPtr<ILWElement>* out) {
    QString tag = QString::fromUtf8(x->Value());
    const Util::LW::ClassCreator* creator = nullptr;
    // <object> names its class by the GUID in `clsid`; other tags are looked up by their name.
    if (tag.compare(u"object", Qt::CaseInsensitive) == 0) {
      const char* id = x->Attribute("clsid");
      GUID clsid{};
      if (!id || !com::GuidFromString(ToU16(QString::fromUtf8(id)), &clsid)) {
        return Fail(kErrLayoutMarkup, QStringLiteral("an object needs a clsid"), x);
      }
      creator = FindClassById(clsid);
    } else {
      creator = FindClassByName(tag);
    }
    if (!creator) return Fail(kErrUnknownKind, QStringLiteral("unknown kind <%1>").arg(tag), x);
    // Called through a copy, so that the call does not rely on the looked-up pointer while the
    // creator runs.
    Util::LW::ClassCreator make = *creator;
    ComPtr<ILWElement> element;
    if (FAILED(make(ILWElement::kIid, element.PutVoid())) || !element) {
      return Fail(kErrUnknownKind, QStringLiteral("cannot make <%1>").arg(tag), x);
    }
    Node* node = Node::From(element.get());
    if (!node) return Fail(kErrUnknownKind, QStringLiteral("<%1> is no framework element").arg(tag), x);
    if (parent) {
      HRESULT hr = parent->AttachChild(node, parent->children().size());
      if (FAILED(hr)) return Fail(hr, QStringLiteral("cannot add <%1> to its parent").arg(tag), x);
    }
    // For failures after the element has been attached: releasing our reference would not take it
    // out of its parent, so it is destroyed explicitly.
    auto undo = [&](HRESULT hr) {
      element->Destroy();
      return hr;
    };
    ComPtr<ILWMetadata> md = MetadataOf(x);
    LastAttributeError().clear();
    HRESULT hr = element->SetMetadata(md.get());
    if (FAILED(hr)) return undo(Fail(hr == kErrImageMissing ? hr : kErrLayoutMarkup, Reason(hr), x));
    // A class builds its own layout in OnCreate; the node's attributes then win over it.
    hr = element->OnCreate(parent_element, nullptr);
    if (FAILED(hr)) return undo(Fail(hr, QStringLiteral("<%1> failed to create itself").arg(tag), x));
    // True when another object wraps the node. Its OnCreate() may have loaded a layout into this
    // same node and overwritten attributes, so they are applied once more, directly to the node.
    if (node->Outer() != node->SelfIdentity()) {
      LastAttributeError().clear();
      hr = node->ApplyAttributes(Attributes(x));
      if (FAILED(hr)) return undo(Fail(hr == kErrImageMissing ? hr : kErrLayoutMarkup, Reason(hr), x));
    }
    // The node's own attributes are already in place, so only the children are built here. A
    // failure below was logged where it happened and is passed up without a second message.
    hr = BuildInto(node, x, /*apply_own=*/false);
    if (FAILED(hr)) return undo(hr);
    *out = element;
    return S_OK;
  }

  QString file_ref_, node_;
  std::shared_ptr<TiXmlDocument> doc_;
};

}  // namespace

}  // namespace lw

namespace Util::LW {

HRESULT RawCreateLWElementByXtml(std::u16string_view path, ILWElement** element, ILWElement* parent,
                                 std::u16string_view plugin, DWORD flags) {
  if (!element) return E_POINTER;
  QString p = lw::ToQ(path);
  // Splits at the last bar: "a.xml|main" gives file "a.xml" and node "main". Without a bar the
  // whole text is the file and the node stays empty, which selects the first one in it.
  qsizetype bar = p.lastIndexOf(u'|');
  QString file = bar >= 0 ? p.left(bar) : p;
  QString node = bar >= 0 ? p.mid(bar + 1) : QString();
  if (file.isEmpty()) {
    Log(1, u"layout without a file: " + std::u16string(path));
    return lw::kErrLayoutFile;
  }
  lw::Loader loader(file, node);
  return loader.Run(element, parent);
}

}  // namespace Util::LW
