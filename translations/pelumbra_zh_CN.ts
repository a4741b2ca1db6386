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
</TS>
