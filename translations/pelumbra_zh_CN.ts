<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>HttpClient</name>
    <message><source>The request was cancelled.</source><translation>请求已取消。</translation></message>
</context>
<context>
    <name>TransferFailure</name>
    <message><source>The transfer was cancelled.</source><translation>传输已取消。</translation></message>
</context>
<context>
    <name>PartFile</name>
    <message><source>Could not create the folder %1: %2</source><translation>无法创建文件夹 %1：%2</translation></message>
    <message><source>Could not delete %1: %2</source><translation>无法删除 %1：%2</translation></message>
    <message><source>Could not open %1: %2</source><translation>无法打开 %1：%2</translation></message>
    <message><source>Could not write to %1: %2</source><translation>无法写入 %1：%2</translation></message>
</context>
<context>
    <name>LinkConverter</name>
    <message><source>Converted to an eD2k magnet link.</source><translation>已转换为 eD2k 磁力链接。</translation></message>
    <message><source>Converted to an ed2k file link.</source><translation>已转换为 ed2k 文件链接。</translation></message>
    <message><source>Normalized BTIH as a hexadecimal magnet link.</source><translation>已规范化 BTIH 为十六进制磁力链接。</translation></message>
    <message><source>This does not look like a valid link.</source><translation>这不是有效的链接格式。</translation></message>
    <message><source>Supported inputs are ed2k file links and magnet links.</source><translation>支持 ed2k 文件链接和 magnet 磁力链接。</translation></message>
    <message><source>This ed2k variant is not supported. Provide a complete file link.</source><translation>暂不支持此 ed2k 类型；请提供完整的文件链接。</translation></message>
    <message><source>This eD2k magnet is missing a valid filename, size, or hash.</source><translation>该 eD2k 磁力缺少有效的文件名、大小或哈希，无法转换。</translation></message>
    <message><source>No convertible eD2k or BTIH hash was found.</source><translation>未找到可转换的 eD2k 或 BTIH 哈希。</translation></message>
    <message><source>The BTIH hash is invalid. Check the magnet link.</source><translation>BTIH 哈希格式无效；请检查磁力链接。</translation></message>
</context>
</TS>
