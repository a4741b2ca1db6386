#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace pelumbra::converter {

// A link with a scheme, split where its query begins and ends. Only the query is taken
// apart; the text around it is kept exactly as written so that a link can be put back
// together with a new query and nothing else changed.
struct UrlComponents
{
    QString scheme;               // as written (compare it lower-cased)
    QString beforeQuery;          // scheme, authority and path, without the "?"
    std::optional<QString> query; // the text between "?" and "#"; absent without a "?"
    QString fragment;             // "#" and what follows it; empty when absent

    // The link again, with `newQuery` in place of the query.
    QString withQuery(const QString &newQuery) const;
};

// Parses a link strictly: every character must be one that may stand in a URL (ASCII
// letters and digits, "-._~", the delimiters ":/?#[]@!$&'()*+,;=", and "%" followed by two
// hexadecimal digits), "#" at most once, and the text must begin with a scheme (a letter,
// then letters, digits, "+", "-" or ".", then ":"). Blanks, "|", quotes, non-ASCII text or a
// stray "%" make the text no link at all.
std::optional<UrlComponents> parseUrlComponents(const QString &text);

// One item of a query, with its escapes decoded. An item written without "=" has no value;
// "name=" has an empty one.
struct QueryItem
{
    QByteArray name;
    std::optional<QByteArray> value;

    friend bool operator==(const QueryItem &, const QueryItem &) = default;
};

// The items of a query, in order: split at every "&", name and value split at the first "=",
// %XX decoded, "+" kept as "+". Nothing is dropped, not even an empty item. A query that
// holds a malformed escape gives nothing.
std::optional<QList<QueryItem>> parseQueryItems(const QString &query);

// The query for items, names and values percent-encoded: UTF-8, with "&", "=", "+", "#",
// "%", blanks and every character that may not stand in a query written as %XX.
QString writeQuery(const QList<QueryItem> &items);

} // namespace pelumbra::converter
