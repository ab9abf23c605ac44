#pragma once

/// Base of every loaded data table kept in `Global::config_datas`. The lookup there matches the
/// exact run-time type, so a table type derived from another never answers for its base.
class DataTableBase {
public:
    virtual ~DataTableBase() = default;

protected:
    DataTableBase() = default;
    DataTableBase(const DataTableBase&) = default;
    DataTableBase& operator=(const DataTableBase&) = default;
};
