/*
 * Streams a table's text through nlohmann's SAX parser and writes each value straight into the
 * record member it belongs to. Run resets the error state, gives the parser a TableSax and turns
 * the handler's flags into a result and a log line. In the handler, key() notes in the top frame
 * where the coming value goes, Slot() takes that destination or appends a list element, and
 * Scalar() or Open() then writes or descends. The handler keeps the reader's row_ and field_
 * current, so Bad() can name the place of the first fault.
 */
#include "game/data/TableReader.hpp"

#include "engine/core/Log.hpp"

#include <cstring>

using Ops = TableReader::Ops;

/// The parser's events routed into records. Every open object or list is a frame; values go to the
/// innermost one. Members nobody asked for, and values of the wrong kind, are stepped over.
class TableSax final {
public:
    using json = nlohmann::json;

    TableSax(TableReader& reader, void* rows, const Ops* rowsOps) : reader_(reader), rows_(rows), rowsOps_(rowsOps) {
        // Deeper input still works, as push_back grows the stack. A push may move the frames, so a
        // Frame reference must not be used after one.
        stack_.reserve(8);
    }

    // The apply step refuses null for every type, so a wanted member keeps its value and Bad()
    // counts it.
    bool null() { return Scalar([](const Ops&, void*) { return false; }); }
    bool boolean(bool v) {
        return Scalar([v](const Ops& ops, void* p) { return ops.onBool && ops.onBool(p, v); });
    }
    bool number_integer(json::number_integer_t v) {
        return Scalar([v](const Ops& ops, void* p) { return ops.onInt && ops.onInt(p, v); });
    }
    // nlohmann reports non-negative whole numbers here and negative ones through number_integer: 5
    // arrives unsigned, -5 signed.
    bool number_unsigned(json::number_unsigned_t v) {
        return Scalar([v](const Ops& ops, void* p) { return ops.onUInt && ops.onUInt(p, v); });
    }
    bool number_float(json::number_float_t v, const std::string&) {
        return Scalar([v](const Ops& ops, void* p) { return ops.onFloat && ops.onFloat(p, v); });
    }
    bool string(std::string& v) {
        return Scalar([&v](const Ops& ops, void* p) { return ops.onString && ops.onString(p, v); });
    }
    bool binary(json::binary_t&) { return Scalar([](const Ops&, void*) { return false; }); }

    bool start_object(std::size_t) { return Open(true); }
    bool start_array(std::size_t) { return Open(false); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    bool key(std::string& name) {
        Frame& top = stack_.back();
        if (top.kind == Kind::Skip) return true;
        if (top.kind == Kind::Document) {
            top.pending = name == "data_cache" ? rowsOps_ : nullptr;
            top.pendingTarget = rows_;
            return true;
        }
        // Records list their members in declared order and the assets follow it, so the field after
        // the last one found is tried first.
        const auto& fields = top.ops->fields;
        const std::size_t n = fields.size();
        top.pending = nullptr;
        // The search starts at the cursor and wraps once. With 11 fields and the last hit at index
        // 10 the cursor is 11, so the first try is 11 - 11 = 0.
        for (std::size_t i = 0; i < n; ++i) {
            std::size_t at = top.cursor + i;
            if (at >= n) at -= n;
            const auto& f = fields[at];
            if (f.nameLength == name.size() && std::memcmp(f.name, name.data(), name.size()) == 0) {
                top.pending = f.ops;
                // The offset was measured on a prototype record, so adding it to this record's
                // address gives the same member here.
                top.pendingTarget = static_cast<char*>(top.target) + f.offset;
                top.cursor = at + 1;
                // Three frames are the document, the row list and the row. A fault deeper down is
                // therefore reported under the row's own member that contains it.
                if (stack_.size() == 3) reader_.field_ = f.name;
                break;
            }
        }
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
        parseFailed_ = true;
        return false;
    }

    bool parseFailed_ = false;
    bool notAnObject_ = false;
    bool sawRows_ = false;

private:
    enum class Kind { Document, Record, List, Skip };
    struct Frame {
        Kind kind;
        const Ops* ops;
        void* target;
        const Ops* pending = nullptr;  // records and the document: the member whose value comes next
        void* pendingTarget = nullptr;
        std::size_t cursor = 0;
        int skipDepth = 0;
    };

    bool IsRows(const Frame& f) const { return stack_.size() == 2 && f.kind == Kind::List; }

    /// Where the next value goes: its handling and its address, or null to step over it.
    /// A list gets a new element (kept in place even when the value turns out bad, so parallel
    /// lists stay paired), except a list of records, which only grows for objects.
    bool Slot(bool isObject, const Ops*& ops, void*& target) {
        Frame& top = stack_.back();
        ops = nullptr;
        target = nullptr;
        switch (top.kind) {
        case Kind::Skip:
            return false;
        case Kind::Document:
        case Kind::Record:
            ops = top.pending;
            target = top.pendingTarget;
            top.pending = nullptr;
            return ops != nullptr;
        case Kind::List:
            if (IsRows(top)) {
                ++rowsSeen_;
                // Skipped rows count too, so the number is the zero-based place in the asset: the
                // third entry is row 2 even if the second was dropped. field_ is cleared so a
                // fault of the row itself doesn't carry the previous row's member.
                reader_.row_ = rowsSeen_ - 1;
                reader_.field_ = nullptr;
            }
            ops = top.ops->element;
            if (ops->isRecord && !isObject) return true;  // reported by the caller, not appended
            // This address points into the vector. It holds while the element is being filled,
            // because the list grows again only at its next element.
            target = top.ops->append(top.target);
            return true;
        }
        return false;
    }

    template <class Apply>
    bool Scalar(Apply apply) {
        if (stack_.empty()) {
            notAnObject_ = true;
            return false;
        }
        const Ops* ops;
        void* target;
        // Null ops means nobody wants the value, which is no fault. Ops without a target means a
        // plain value stood in a list of records, which is reported below.
        if (!Slot(false, ops, target) || !ops) return true;
        if (!target) {
            reader_.Bad(IsRows(stack_.back()) ? "the row is not an object and was skipped" : "expected an object");
            return true;
        }
        if (!apply(*ops, target)) reader_.Bad(ops->expected);
        return true;
    }

    bool Open(bool isObject) {
        if (stack_.empty()) {
            if (!isObject) {
                notAnObject_ = true;
                return false;
            }
            stack_.push_back(Frame{Kind::Document, nullptr, nullptr});
            return true;
        }
        Frame& top = stack_.back();
        if (top.kind == Kind::Skip) {
            // One Skip frame covers a whole unwanted subtree. For {"a":{}} the outer brace pushes
            // the frame, the inner one raises the depth to 1, its end lowers it to 0, and the
            // outer end pops the frame.
            ++top.skipDepth;
            return true;
        }
        const bool inDocument = top.kind == Kind::Document;
        const bool inRows = IsRows(top);
        const Ops* ops;
        void* target;
        if (!Slot(isObject, ops, target) || !ops) {
            stack_.push_back(Frame{Kind::Skip, nullptr, nullptr});
            return true;
        }
        const bool fits = isObject ? ops->isRecord : ops->element != nullptr;
        if (!fits || !target) {
            // "data_cache" of the wrong kind: the table reports it has no list.
            if (!inDocument) reader_.Bad(inRows ? "the row is not an object and was skipped" : ops->expected);
            stack_.push_back(Frame{Kind::Skip, nullptr, nullptr});
            return true;
        }
        if (inDocument) sawRows_ = true;
        if (isObject) {
            stack_.push_back(Frame{Kind::Record, ops, target});
        } else {
            // The asset's list replaces whatever the record's default list held instead of adding
            // to it.
            ops->clear(target);
            stack_.push_back(Frame{Kind::List, ops, target});
        }
        return true;
    }

    bool Close() {
        Frame& top = stack_.back();
        if (top.kind == Kind::Skip && top.skipDepth > 0) {
            --top.skipDepth;
            return true;
        }
        stack_.pop_back();
        return true;
    }

    TableReader& reader_;
    void* rows_;
    const Ops* rowsOps_;
    std::vector<Frame> stack_;
    std::size_t rowsSeen_ = 0;
};

bool TableReader::Run(std::string_view text, void* rows, const Ops* rowsOps) {
    bad_ = 0;
    row_ = 0;
    field_ = nullptr;
    firstBad_.clear();
    TableSax sax(*this, rows, rowsOps);
    const bool parsed = nlohmann::json::sax_parse(text.begin(), text.end(), &sax);
    if (!parsed || !sax.sawRows_) {
        // The parser may have filled rows before it failed, so a text that breaks in row 40 must
        // not leave the earlier ones behind.
        rowsOps->clear(rows);
        // Tested first, because stopping at a wrong top-level value makes the parse return false
        // as well.
        if (sax.notAnObject_)
            Fail("is not a JSON object; the table is empty");
        else if (sax.parseFailed_ || !parsed)
            Fail("could not be read; the table is empty");
        else
            Fail("has no \"data_cache\" list; the table is empty");
        return false;
    }
    if (bad_ > 0) {
        eng::Log::Error("Data", fmt::format("{}: {} bad value(s) kept their defaults or were skipped; first at {}",
                                            source_, bad_, firstBad_));
    }
    return true;
}

void TableReader::Bad(const char* what) {
    // Only the first fault is formatted; later ones just raise the count.
    if (bad_++ == 0) {
        firstBad_ = field_ ? fmt::format("row {} member {}: {}", row_, field_, what)
                           : fmt::format("row {}: {}", row_, what);
    }
}

void TableReader::Fail(const char* what) { eng::Log::Error("Data", fmt::format("{} {}", source_, what)); }
