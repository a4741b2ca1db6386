<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>AddPanel</name>
    <message>
        <source>Links to download</source>
        <translation>要下载的链接</translation>
    </message>
</context>
<context>
    <name>AddPanelModel</name>
    <message>
        <source>Paste an HTTP/HTTPS, magnet, or ed2k link, or add a .torrent file. You can also copy a link first and choose “Paste &amp; Download.”</source>
        <translation>粘贴 HTTP/HTTPS、磁力或 ed2k 链接，也可以添加 .torrent 文件；或者先复制链接再点“粘贴并下载”。</translation>
    </message>
    <message>
        <source>Paste HTTP/HTTPS, magnet, ed2k, or .torrent</source>
        <translation>粘贴 HTTP/HTTPS、磁力、ed2k 或 .torrent</translation>
    </message>
    <message>
        <source>Paste &amp; Download</source>
        <translation>粘贴并下载</translation>
    </message>
    <message>
        <source>Add Download</source>
        <translation>添加下载</translation>
    </message>
    <message>
        <source>Pelumbra downloads HTTP/HTTPS links. Magnet, ed2k, and .torrent links are handed to a compatible client.</source>
        <translation>HTTP/HTTPS 由 Pelumbra 下载；磁力、ed2k 和 .torrent 会交给对应客户端处理。</translation>
    </message>
    <message numerus="yes">
        <source>%n active files</source>
        <translation>
            <numerusform>%n 个并行文件</numerusform>
        </translation>
    </message>
    <message>
        <source>Put one link on each line. Line %1 is not a link: %2</source>
        <translation>每行放一个链接。第 %1 行不是链接：%2</translation>
    </message>
    <message>
        <source>More Options</source>
        <translation>更多选项</translation>
    </message>
    <message>
        <source>Checksum</source>
        <translation>校验和</translation>
    </message>
    <message>
        <source>Optional: sha-256=…, sha-1=…, sha-512=… or md5=…</source>
        <translation>可选：sha-256=…、sha-1=…、sha-512=… 或 md5=…</translation>
    </message>
    <message>
        <source>Referrer</source>
        <translation>来源页面</translation>
    </message>
    <message>
        <source>Optional: the page the link comes from</source>
        <translation>可选：链接所在的页面</translation>
    </message>
    <message>
        <source>User Agent</source>
        <translation>用户代理</translation>
    </message>
    <message>
        <source>Optional: sent instead of Pelumbra&apos;s</source>
        <translation>可选：代替 Pelumbra 自己的用户代理发送</translation>
    </message>
    <message>
        <source>Headers</source>
        <translation>请求头</translation>
    </message>
    <message>
        <source>Optional: Name: value, one a line (Cookie: … for a login)</source>
        <translation>可选：名称: 值，每行一个（登录用 Cookie: …）</translation>
    </message>
</context>
<context>
    <name>AppShell</name>
    <message numerus="yes">
        <source>%n downloads are still running or queued.</source>
        <translation>
            <numerusform>还有 %n 个下载正在进行或排队。</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>BrowserIntegration</name>
    <message>
        <source>pelumbra-native-host was not found; install Pelumbra completely first.</source>
        <translation>未找到 pelumbra-native-host；请先完整安装 Pelumbra。</translation>
    </message>
    <message>
        <source>%1: set up (%2)</source>
        <translation>%1：已设置（%2）</translation>
    </message>
    <message>
        <source>%1: could not write %2: %3</source>
        <translation>%1：无法写入 %2：%3</translation>
    </message>
    <message>
        <source>Browser Integration</source>
        <translation>浏览器集成</translation>
    </message>
    <message>
        <source>With the Pelumbra extension in Chromium or Firefox, downloads above the size you choose there and links from the menu &quot;Download with Pelumbra&quot; come here, with the site&apos;s cookies.</source>
        <translation>在 Chromium 或 Firefox 中安装 Pelumbra 扩展后，超过你在扩展中设定大小的下载，以及通过菜单“使用 Pelumbra 下载”的链接，会连同网站的 Cookie 一起交给这里。</translation>
    </message>
    <message>
        <source>Set Up Browsers</source>
        <translation>设置浏览器</translation>
    </message>
    <message>
        <source>%1: set up</source>
        <translation>%1：已设置</translation>
    </message>
    <message>
        <source>%1: not set up</source>
        <translation>%1：未设置</translation>
    </message>
    <message>
        <source>Lets Chromium, Google Chrome and Firefox reach Pelumbra for your user.</source>
        <translation>让当前用户的 Chromium、Google Chrome 和 Firefox 能够连接到 Pelumbra。</translation>
    </message>
    <message>
        <source>%1: set up for every user</source>
        <translation>%1：已为所有用户设置</translation>
    </message>
</context>
<context>
    <name>Checksum</name>
    <message>
        <source>“%1” is not a checksum: write the algorithm and the hexadecimal digest, for example sha-256=…</source>
        <translation>“%1”不是校验和：请写出算法和十六进制摘要，例如 sha-256=…</translation>
    </message>
    <message>
        <source>A %1 checksum is %2 hexadecimal digits; “%3” is not.</source>
        <translation>%1 校验和由 %2 位十六进制数字组成，“%3”不是。</translation>
    </message>
    <message>
        <source>Unknown checksum algorithm “%1”: use sha-256, sha-512, sha-1 or md5.</source>
        <translation>未知的校验算法“%1”：请使用 sha-256、sha-512、sha-1 或 md5。</translation>
    </message>
    <message>
        <source>The checksum check was cancelled; the file is not confirmed.</source>
        <translation>校验已取消，文件未经确认。</translation>
    </message>
    <message>
        <source>The file cannot be read to check its checksum: %1</source>
        <translation>无法读取文件以检查校验和：%1</translation>
    </message>
    <message>
        <source>The downloaded file does not match its %1 checksum (expected %2, got %3): it is damaged or not the file that was announced.</source>
        <translation>下载的文件与其 %1 校验和不符（应为 %2，实际为 %3）：文件已损坏，或不是所声明的文件。</translation>
    </message>
</context>
<context>
    <name>CloseDialog</name>
    <message>
        <source>Quit Pelumbra?</source>
        <translation>退出 Pelumbra？</translation>
    </message>
    <message>
        <source>Quitting pauses them; they can resume at the next start. In the background they go on, with an icon in the tray.</source>
        <translation>退出会暂停它们，下次启动时可以继续。转到后台则继续下载，并在托盘中显示图标。</translation>
    </message>
    <message>
        <source>Quitting pauses them; they can resume at the next start.</source>
        <translation>退出会暂停它们，下次启动时可以继续。</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Keep Downloading in Background</source>
        <translation>在后台继续下载</translation>
    </message>
    <message>
        <source>Quit and Pause</source>
        <translation>暂停并退出</translation>
    </message>
</context>
<context>
    <name>CookiesFile</name>
    <message>
        <source>The cookies file %1 cannot be read: %2</source>
        <translation>无法读取 Cookie 文件 %1：%2</translation>
    </message>
    <message>
        <source>The file %1 is too large to be a cookies file.</source>
        <translation>文件 %1 太大，不是 Cookie 文件。</translation>
    </message>
</context>
<context>
    <name>DiskSpace</name>
    <message>
        <source>Not enough free space for this file: it needs %1 in “%2”, which has %3 free. Free some space and retry.</source>
        <translation>可用空间不足，无法保存此文件：它在“%2”中需要 %1，而那里只有 %3 可用。请释放一些空间后重试。</translation>
    </message>
</context>
<context>
    <name>DownloadCommand</name>
    <message>
        <source>The eD2k client did not report whether it started.</source>
        <translation>eD2k 客户端没有报告是否已启动。</translation>
    </message>
</context>
<context>
    <name>DownloadRow</name>
    <message>
        <source>Deselect download</source>
        <translation>取消选择</translation>
    </message>
    <message>
        <source>Select download</source>
        <translation>选择下载</translation>
    </message>
    <message>
        <source>Show in Folder</source>
        <translation>在文件夹中显示</translation>
    </message>
    <message>
        <source>Segment progress</source>
        <translation>分段进度</translation>
    </message>
    <message>
        <source>Progress for each segment</source>
        <translation>每段下载进度</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>重试</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>进度</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>This server does not support byte ranges: a pause or a failure restarts the download from zero.</source>
        <translation>该服务器不支持 Range：暂停或失败后会从头重新下载。</translation>
    </message>
</context>
<context>
    <name>DownloadRun</name>
    <message>
        <source>The option --output-dir needs a folder.</source>
        <translation>选项 --output-dir 需要一个文件夹。</translation>
    </message>
    <message>
        <source>Completed: %1 (%2)</source>
        <translation>已完成：%1（%2）</translation>
    </message>
    <message>
        <source>Failed: %1: %2</source>
        <translation>失败：%1：%2</translation>
    </message>
    <message>
        <source>Interrupted: the transfers are paused; run the same command again to continue.</source>
        <translation>已中断：下载已暂停；再次运行同一命令即可继续。</translation>
    </message>
    <message>
        <source>--%1 must be a whole number from %2 to %3, not “%4”.</source>
        <translation>--%1 必须是 %2 到 %3 之间的整数，而不是“%4”。</translation>
    </message>
    <message>
        <source>Unknown option “%1”. See pelumbra-cli --help.</source>
        <translation>未知选项“%1”。请参阅 pelumbra-cli --help。</translation>
    </message>
    <message>
        <source>--list cannot be combined with %1.</source>
        <translation>--list 不能与 %1 一起使用。</translation>
    </message>
    <message>
        <source>The option %1 does not apply here. See pelumbra-cli --help.</source>
        <translation>选项 %1 不适用于此处。请参阅 pelumbra-cli --help。</translation>
    </message>
    <message>
        <source>--output takes a file name without “/”, not “%1”; choose the folder with -d.</source>
        <translation>--output 需要不含“/”的文件名，而不是“%1”；请用 -d 选择文件夹。</translation>
    </message>
    <message>
        <source>%1 takes no arguments, not “%2”.</source>
        <translation>%1 不接受参数，而不是“%2”。</translation>
    </message>
    <message>
        <source>remove needs the id of at least one transfer (see pelumbra-cli --list).</source>
        <translation>remove 至少需要一个下载任务的 ID（见 pelumbra-cli --list）。</translation>
    </message>
    <message>
        <source>No link given. See pelumbra-cli --help.</source>
        <translation>未提供链接。请参阅 pelumbra-cli --help。</translation>
    </message>
    <message>
        <source>--output names the file of one link; it cannot go with --resume.</source>
        <translation>--output 只为一个链接命名文件，不能与 --resume 一起使用。</translation>
    </message>
    <message>
        <source>The input file “%1” could not be read: %2</source>
        <translation>无法读取输入文件“%1”：%2</translation>
    </message>
    <message>
        <source>--output names the file of one link, but %1 links were given.</source>
        <translation>--output 只为一个链接命名文件，但提供了 %1 个链接。</translation>
    </message>
    <message>
        <source>--checksum is the checksum of one file, but %1 links were given.</source>
        <translation>--checksum 是一个文件的校验和，但提供了 %1 个链接。</translation>
    </message>
    <message>
        <source>The option --ca-certificate needs a file of certificates.</source>
        <translation>选项 --ca-certificate 需要一个证书文件。</translation>
    </message>
    <message>
        <source>--proxy and --no-proxy cannot be given together.</source>
        <translation>--proxy 与 --no-proxy 不能同时使用。</translation>
    </message>
    <message>
        <source>--relink ID takes exactly one link: the transfer&apos;s new address.</source>
        <translation>--relink ID 只接受一个链接：该下载任务的新地址。</translation>
    </message>
    <message>
        <source>--header, --referer, --user-agent and --load-cookies go with the links given; --resume alone gives none.</source>
        <translation>--header、--referer、--user-agent 和 --load-cookies 随所给的链接一起使用；单独的 --resume 不给出任何链接。</translation>
    </message>
    <message>
        <source>--%1 takes text on one line.</source>
        <translation>--%1 只接受单行文本。</translation>
    </message>
    <message>
        <source>Lines of the cookies file %1 that hold no cookie were skipped: %2.</source>
        <translation>Cookie 文件 %1 中不含 Cookie 的行已跳过：%2 行。</translation>
    </message>
    <message>
        <source>No cookie of %1 is for %2: it is requested without cookies.</source>
        <translation>%1 中没有适用于 %2 的 Cookie：请求时将不带 Cookie。</translation>
    </message>
    <message>
        <source>--limit-rate is the limit of the files of the links given; --resume alone gives none. --total-limit-rate limits all files together.</source>
        <translation>--limit-rate 是所给链接的文件各自的限速；单独的 --resume 不给出任何链接。--total-limit-rate 限制所有文件的总速度。</translation>
    </message>
</context>
<context>
    <name>EmptyStateTexts</name>
    <message>
        <source>No downloads yet</source>
        <translation>还没有下载</translation>
    </message>
    <message>
        <source>Add an HTTP/HTTPS file link, or hand magnet, ed2k, and torrent links to an installed P2P client.</source>
        <translation>添加 HTTP/HTTPS 文件链接，或交给已安装的 P2P 客户端处理磁力、ed2k 和种子文件。</translation>
    </message>
</context>
<context>
    <name>EngineAddress</name>
    <message>
        <source>There is no private runtime folder for this session&apos;s sockets (XDG_RUNTIME_DIR).</source>
        <translation>本会话没有存放套接字的私有运行时文件夹（XDG_RUNTIME_DIR）。</translation>
    </message>
    <message>
        <source>The socket path %1 is longer than the %2 bytes a socket path can hold; set XDG_RUNTIME_DIR to a shorter folder.</source>
        <translation>套接字路径 %1 超过了套接字路径可容纳的 %2 字节；请将 XDG_RUNTIME_DIR 设为更短的文件夹。</translation>
    </message>
</context>
<context>
    <name>EngineClaim</name>
    <message>
        <source>It does not take requests from other programs: %1</source>
        <translation>它不接受其他程序的请求：%1</translation>
    </message>
</context>
<context>
    <name>EngineClient</name>
    <message>
        <source>The socket path %1 is too long.</source>
        <translation>套接字路径 %1 太长。</translation>
    </message>
    <message>
        <source>No Pelumbra program answers at %1 (%2).</source>
        <translation>%1 处没有 Pelumbra 程序应答（%2）。</translation>
    </message>
    <message>
        <source>The connection to the running Pelumbra program is closed.</source>
        <translation>与正在运行的 Pelumbra 程序的连接已关闭。</translation>
    </message>
    <message>
        <source>The running Pelumbra program closed the connection (%1).</source>
        <translation>正在运行的 Pelumbra 程序关闭了连接（%1）。</translation>
    </message>
    <message>
        <source>The running Pelumbra program answered something unreadable: %1</source>
        <translation>正在运行的 Pelumbra 程序返回了无法读取的内容：%1</translation>
    </message>
    <message>
        <source>The running Pelumbra program did not answer in time.</source>
        <translation>正在运行的 Pelumbra 程序未能及时应答。</translation>
    </message>
    <message>
        <source>The running Pelumbra program closed the connection.</source>
        <translation>正在运行的 Pelumbra 程序关闭了连接。</translation>
    </message>
</context>
<context>
    <name>EngineProtocol</name>
    <message>
        <source>The message is not a JSON object.</source>
        <translation>消息不是 JSON 对象。</translation>
    </message>
    <message>
        <source>The message is for another version of Pelumbra (protocol %1 expected). Use the same version of every Pelumbra program.</source>
        <translation>该消息来自其他版本的 Pelumbra（应为协议 %1）。请让所有 Pelumbra 程序使用同一版本。</translation>
    </message>
    <message>
        <source>The message has no type.</source>
        <translation>消息没有类型。</translation>
    </message>
    <message>
        <source>The message is too long (%1 bytes; at most %2 are accepted).</source>
        <translation>消息太长（%1 字节；最多接受 %2 字节）。</translation>
    </message>
</context>
<context>
    <name>EngineServer</name>
    <message>
        <source>Another Pelumbra program already answers at %1.</source>
        <translation>另一个 Pelumbra 程序已在 %1 应答。</translation>
    </message>
    <message>
        <source>Cannot listen for other Pelumbra programs at %1: %2</source>
        <translation>无法在 %1 为其他 Pelumbra 程序提供服务：%2</translation>
    </message>
</context>
<context>
    <name>EngineService</name>
    <message>
        <source>Unknown request &quot;%1&quot;.</source>
        <translation>未知请求“%1”。</translation>
    </message>
    <message>
        <source>A request to add links needs a list of at most %1 links.</source>
        <translation>添加链接的请求需要一个最多含 %1 个链接的列表。</translation>
    </message>
    <message>
        <source>Each link to add needs its &quot;url&quot; as text.</source>
        <translation>每个要添加的链接都需要文本形式的“url”。</translation>
    </message>
    <message>
        <source>A link&apos;s &quot;choices&quot; do not fit: folder and file name as text, numbers as numbers.</source>
        <translation>链接的 &quot;choices&quot; 不符合要求：文件夹和文件名须为文本，数字须为数字。</translation>
    </message>
    <message>
        <source>A request to follow transfers needs their ids.</source>
        <translation>跟踪传输的请求需要提供它们的 ID。</translation>
    </message>
    <message>
        <source>The link&apos;s &quot;%1&quot; must be text on one line.</source>
        <translation>链接的“%1”必须是单行文本。</translation>
    </message>
    <message>
        <source>A link&apos;s &quot;headers&quot; must be a list of fields with a name and a value.</source>
        <translation>链接的“headers”必须是由名称和值组成的字段列表。</translation>
    </message>
</context>
<context>
    <name>EngineStart</name>
    <message>
        <source>pelumbra needs a graphical session and none was found; in a terminal, use pelumbra-cli.</source>
        <translation>pelumbra 需要图形会话，但未找到；在终端中请使用 pelumbra-cli。</translation>
    </message>
</context>
<context>
    <name>EngineWait</name>
    <message>
        <source>Pelumbra is busy in a terminal</source>
        <translation>Pelumbra 正在终端中运行</translation>
    </message>
    <message>
        <source>%1 (process %2) is downloading with your list right now. Pelumbra opens as soon as it finishes; links you open meanwhile are handed to it.</source>
        <translation>%1（进程 %2）正在使用你的下载列表。它一结束 Pelumbra 就会打开；在此期间打开的链接会交给它。</translation>
    </message>
    <message>
        <source>Waiting for it to finish…</source>
        <translation>正在等待它结束…</translation>
    </message>
    <message>
        <source>Don&apos;t Wait</source>
        <translation>不再等待</translation>
    </message>
</context>
<context>
    <name>FileFault</name>
    <message>
        <source>The folder “%1” could not be created: %2</source>
        <translation>无法创建文件夹“%1”：%2</translation>
    </message>
    <message>
        <source>The file “%1” could not be opened: %2</source>
        <translation>无法打开文件“%1”：%2</translation>
    </message>
    <message>
        <source>The file “%1” could not be read: %2</source>
        <translation>无法读取文件“%1”：%2</translation>
    </message>
    <message>
        <source>The file “%1” could not be written: %2</source>
        <translation>无法写入文件“%1”：%2</translation>
    </message>
    <message>
        <source>The file “%1” could not be saved to disk: %2</source>
        <translation>无法将文件“%1”保存到磁盘：%2</translation>
    </message>
    <message>
        <source>The size of “%1” could not be read: %2</source>
        <translation>无法读取“%1”的大小：%2</translation>
    </message>
    <message>
        <source>The file could not be moved to “%1”: %2</source>
        <translation>无法将文件移动到“%1”：%2</translation>
    </message>
</context>
<context>
    <name>FinishActionView</name>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>HeaderOption</name>
    <message>
        <source>“%1” is not a header: write Name: value.</source>
        <translation>“%1”不是请求头：请写成 名称: 值。</translation>
    </message>
    <message>
        <source>The value of the header %1 contains a control character.</source>
        <translation>请求头 %1 的值包含控制字符。</translation>
    </message>
    <message>
        <source>Pelumbra sets the header %1 itself; it cannot be replaced.</source>
        <translation>请求头 %1 由 Pelumbra 自行设置，不能替换。</translation>
    </message>
    <message>
        <source>Header line %1: %2</source>
        <translation>请求头第 %1 行：%2</translation>
    </message>
    <message>
        <source>“%1” is not the name of a header: it has a space or a character headers cannot name.</source>
        <translation>“%1”不是有效的请求头名称：其中含有空格或请求头名称不能使用的字符。</translation>
    </message>
</context>
<context>
    <name>InstanceLock</name>
    <message>
        <source>Another Pelumbra program (%1, process %2 on %3) is already using %4. Quit it and try again.</source>
        <translation>另一个 Pelumbra 程序（%1，进程 %2，主机 %3）正在使用 %4。请先退出它再重试。</translation>
    </message>
    <message>
        <source>Another Pelumbra program (process %1) is already using %2. Quit it and try again.</source>
        <translation>另一个 Pelumbra 程序（进程 %1）正在使用 %2。请先退出它再重试。</translation>
    </message>
    <message>
        <source>Another Pelumbra program is already using %1. Quit it and try again.</source>
        <translation>另一个 Pelumbra 程序正在使用 %1。请先退出它再重试。</translation>
    </message>
    <message>
        <source>Could not create the lock file %1. Check that its folder is writable.</source>
        <translation>无法创建锁文件 %1。请检查其所在文件夹是否可写。</translation>
    </message>
</context>
<context>
    <name>LinkConverter</name>
    <message>
        <source>Converted to an eD2k magnet link.</source>
        <translation>已转换为 eD2k 磁力链接。</translation>
    </message>
    <message>
        <source>Converted to an ed2k file link.</source>
        <translation>已转换为 ed2k 文件链接。</translation>
    </message>
    <message>
        <source>Normalized BTIH as a hexadecimal magnet link.</source>
        <translation>已规范化 BTIH 为十六进制磁力链接。</translation>
    </message>
    <message>
        <source>This does not look like a valid link.</source>
        <translation>这不是有效的链接格式。</translation>
    </message>
    <message>
        <source>Supported inputs are ed2k file links and magnet links.</source>
        <translation>支持 ed2k 文件链接和 magnet 磁力链接。</translation>
    </message>
    <message>
        <source>This ed2k variant is not supported. Provide a complete file link.</source>
        <translation>暂不支持此 ed2k 类型；请提供完整的文件链接。</translation>
    </message>
    <message>
        <source>This eD2k magnet is missing a valid filename, size, or hash.</source>
        <translation>该 eD2k 磁力缺少有效的文件名、大小或哈希，无法转换。</translation>
    </message>
    <message>
        <source>No convertible eD2k or BTIH hash was found.</source>
        <translation>未找到可转换的 eD2k 或 BTIH 哈希。</translation>
    </message>
    <message>
        <source>The BTIH hash is invalid. Check the magnet link.</source>
        <translation>BTIH 哈希格式无效；请检查磁力链接。</translation>
    </message>
</context>
<context>
    <name>LinkConverterView</name>
    <message>
        <source>Paste a link</source>
        <translation>粘贴链接</translation>
    </message>
    <message>
        <source>Convert Link</source>
        <translation>识别并转换</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清空</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>转换结果</translation>
    </message>
    <message>
        <source>Copy Result</source>
        <translation>复制结果</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>已复制</translation>
    </message>
    <message>
        <source>Supports ed2k file links ↔ eD2k magnets, plus BTIH normalization for BitTorrent magnets.</source>
        <translation>支持 ed2k 文件链接 ↔ eD2k 磁力链接，以及 BT 磁力链接的 BTIH 规范化。</translation>
    </message>
    <message>
        <source>eD2k and BitTorrent are different networks, so changing a link prefix cannot convert between them. Turning a BT magnet into a .torrent file requires fetching torrent metadata.</source>
        <translation>eD2k 和 BitTorrent 属于不同网络，不能靠改链接前缀互转。BT 磁力链接转 .torrent 文件需要从网络获取种子元数据。</translation>
    </message>
</context>
<context>
    <name>LinkEntry</name>
    <message>
        <source>A checksum belongs to one file: add its link alone.</source>
        <translation>校验和只属于一个文件：请单独添加它的链接。</translation>
    </message>
    <message>
        <source>The referrer must be text on one line.</source>
        <translation>来源页面必须是单行文本。</translation>
    </message>
    <message>
        <source>The user agent must be text on one line.</source>
        <translation>用户代理必须是单行文本。</translation>
    </message>
</context>
<context>
    <name>ListCommand</name>
    <message>
        <source>No transfers.</source>
        <translation>没有下载任务。</translation>
    </message>
    <message>
        <source>The file “%1” could not be deleted: %2</source>
        <translation>无法删除文件“%1”：%2</translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation>它是一个文件夹</translation>
    </message>
    <message>
        <source>Removed %1 %2</source>
        <translation>已移除 %1 %2</translation>
    </message>
    <message>
        <source>Nothing to clear: no transfer is completed or failed.</source>
        <translation>无需清除：没有已完成或失败的下载任务。</translation>
    </message>
    <message>
        <source>No transfer has the id “%1”. See pelumbra-cli --list.</source>
        <translation>没有 ID 为“%1”的下载任务。请参阅 pelumbra-cli --list。</translation>
    </message>
    <message>
        <source>The id “%1” fits %2 transfers; give more of it.</source>
        <translation>ID“%1”匹配 %2 个下载任务；请提供更长的 ID。</translation>
    </message>
</context>
<context>
    <name>ListFilter</name>
    <message>
        <source>All</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>In Progress</source>
        <translation>进行中</translation>
    </message>
    <message>
        <source>Completed</source>
        <translation>已完成</translation>
    </message>
    <message>
        <source>Transfers</source>
        <translation>传输列表</translation>
    </message>
    <message numerus="yes">
        <source>%n items</source>
        <translation>
            <numerusform>%n 个项目</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ListHeader</name>
    <message>
        <source>Cancel Selected Downloads</source>
        <translation>取消所选下载</translation>
    </message>
    <message>
        <source>Remove Selected from List</source>
        <translation>从列表移除所选</translation>
    </message>
    <message>
        <source>Pause Selected</source>
        <translation>暂停所选</translation>
    </message>
    <message>
        <source>Resume or Retry Selected</source>
        <translation>继续或重试所选</translation>
    </message>
</context>
<context>
    <name>LogindPower</name>
    <message>
        <source>The system&apos;s power service (logind) cannot be reached: %1</source>
        <translation>无法连接系统的电源服务（logind）：%1</translation>
    </message>
    <message>
        <source>Suspending this computer needs an administrator&apos;s permission.</source>
        <translation>挂起本机需要管理员权限。</translation>
    </message>
    <message>
        <source>Powering off this computer needs an administrator&apos;s permission.</source>
        <translation>关闭本机需要管理员权限。</translation>
    </message>
    <message>
        <source>This computer cannot be suspended.</source>
        <translation>本机无法挂起。</translation>
    </message>
    <message>
        <source>This computer cannot be powered off from here.</source>
        <translation>无法从这里关闭本机。</translation>
    </message>
    <message>
        <source>The system does not allow Pelumbra to suspend this computer.</source>
        <translation>系统不允许 Pelumbra 挂起本机。</translation>
    </message>
    <message>
        <source>The system does not allow Pelumbra to power off this computer.</source>
        <translation>系统不允许 Pelumbra 关闭本机。</translation>
    </message>
    <message>
        <source>The system refused to suspend this computer: %1</source>
        <translation>系统拒绝挂起本机：%1</translation>
    </message>
    <message>
        <source>The system refused to power off this computer: %1</source>
        <translation>系统拒绝关闭本机：%1</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Deselect All</source>
        <translation>取消全选</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>全选</translation>
    </message>
    <message>
        <source>Actions (%1)</source>
        <translation>操作（%1）</translation>
    </message>
    <message>
        <source>Could Not Add Download</source>
        <translation>无法添加下载</translation>
    </message>
    <message>
        <source>Sent to P2P Client</source>
        <translation>已交给 P2P 客户端</translation>
    </message>
    <message>
        <source>Link Converter</source>
        <translation>链接转换</translation>
    </message>
    <message>
        <source>Downloads</source>
        <translation>文件下载</translation>
    </message>
    <message>
        <source>Recognize and convert common download links</source>
        <translation>识别并转换常见下载链接</translation>
    </message>
    <message>
        <source>Direct links · Multi-connection · Local queue</source>
        <translation>直链 · 多连接 · 本机队列</translation>
    </message>
    <message>
        <source>Files at least %1 MB are split when the server supports byte ranges; each connection shows its own progress.</source>
        <translation>大于 %1 MB 且服务器支持 Range 时会并行下载，并显示每路进度；其他情况使用单连接。</translation>
    </message>
    <message>
        <source>Link copied.</source>
        <translation>链接已复制。</translation>
    </message>
    <message>
        <source>The file is no longer in its folder; the folder was opened instead.</source>
        <translation>文件已不在原文件夹中；已改为打开该文件夹。</translation>
    </message>
    <message>
        <source>Nothing could show the folder %1.</source>
        <translation>没有程序能显示文件夹 %1。</translation>
    </message>
    <message>
        <source>“%1” is no longer in its folder.</source>
        <translation>“%1”已不在原文件夹中。</translation>
    </message>
    <message>
        <source>No application could open “%1”.</source>
        <translation>没有应用程序能打开“%1”。</translation>
    </message>
    <message>
        <source>Limit: %1</source>
        <translation>限速：%1</translation>
    </message>
    <message>
        <source>Speed limits on</source>
        <translation>已启用限速</translation>
    </message>
</context>
<context>
    <name>MessageAlert</name>
    <message>
        <source>OK</source>
        <translation>好</translation>
    </message>
</context>
<context>
    <name>NativeHost</name>
    <message>
        <source>The browser&apos;s message ended early.</source>
        <translation>浏览器的消息提前结束。</translation>
    </message>
    <message>
        <source>The browser&apos;s message is too long (%1 bytes; at most %2 are accepted).</source>
        <translation>浏览器的消息太长（%1 字节；最多接受 %2 字节）。</translation>
    </message>
    <message>
        <source>The browser&apos;s message is not a JSON object.</source>
        <translation>浏览器的消息不是 JSON 对象。</translation>
    </message>
    <message>
        <source>Pelumbra only takes download requests from the browser.</source>
        <translation>Pelumbra 只接受浏览器的下载请求。</translation>
    </message>
    <message>
        <source>Pelumbra downloads http and https links only; the browser keeps this one.</source>
        <translation>Pelumbra 只下载 http 和 https 链接；此链接仍由浏览器处理。</translation>
    </message>
    <message>
        <source>The browser sent &quot;%1&quot; in a form Pelumbra does not read.</source>
        <translation>浏览器发送的“%1”格式无法被 Pelumbra 读取。</translation>
    </message>
    <message>
        <source>Pelumbra did not take the link.</source>
        <translation>Pelumbra 没有接收该链接。</translation>
    </message>
    <message>
        <source>Pelumbra was started but did not answer in time. Is a graphical session running?</source>
        <translation>Pelumbra 已启动，但未能及时应答。图形会话是否在运行？</translation>
    </message>
    <message>
        <source>Pelumbra is not running and the pelumbra program was not found.</source>
        <translation>Pelumbra 未在运行，且找不到 pelumbra 程序。</translation>
    </message>
    <message>
        <source>Pelumbra is not running and could not be started: %1</source>
        <translation>Pelumbra 未在运行，且无法启动：%1</translation>
    </message>
    <message>
        <source>Pelumbra does not take requests from %1.</source>
        <translation>Pelumbra 不接受来自 %1 的请求。</translation>
    </message>
    <message>
        <source>an unknown program</source>
        <translation>未知程序</translation>
    </message>
</context>
<context>
    <name>Notifications</name>
    <message>
        <source>Download Complete</source>
        <translation>下载完成</translation>
    </message>
</context>
<context>
    <name>OriskelSettingsView</name>
    <message>
        <source>Appearance</source>
        <translation>外观</translation>
    </message>
    <message>
        <source>Connections &amp; Speed</source>
        <translation>连接与速度</translation>
    </message>
    <message>
        <source>Behavior</source>
        <translation>行为</translation>
    </message>
    <message>
        <source>P2P Links</source>
        <translation>P2P 链接</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>Theme</source>
        <translation>主题</translation>
    </message>
    <message>
        <source>System follows your desktop&apos;s current appearance.</source>
        <translation>选择“系统”会直接跟随桌面当前外观。</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>界面语言</translation>
    </message>
    <message>
        <source>Follow System</source>
        <translation>跟随系统</translation>
    </message>
    <message>
        <source>Connections per file</source>
        <translation>每个文件的并发连接</translation>
    </message>
    <message>
        <source>%1 connections</source>
        <translation>%1 路</translation>
    </message>
    <message>
        <source>Minimum size for segmented downloads</source>
        <translation>开始分段的最小文件</translation>
    </message>
    <message>
        <source>A higher threshold avoids extra connections for small files. Applies to new downloads.</source>
        <translation>较大的阈值会减少小文件的连接开销；对新添加的下载生效。</translation>
    </message>
    <message>
        <source>Files downloading at once</source>
        <translation>同时下载的文件</translation>
    </message>
    <message>
        <source>%1 files</source>
        <translation>%1 个</translation>
    </message>
    <message>
        <source>Resume unfinished downloads at launch</source>
        <translation>启动时自动继续未完成下载</translation>
    </message>
    <message>
        <source>When off, unfinished downloads stay paused after restarting the app.</source>
        <translation>关闭后，重启应用时下载会保持暂停。</translation>
    </message>
    <message>
        <source>Notify when a download finishes</source>
        <translation>下载完成时发送系统通知</translation>
    </message>
    <message>
        <source>Magnet links and .torrent files are handed to your default BitTorrent client, such as Transmission or qBittorrent. ed2k links go to your default eD2k client; aMule is used when installed.</source>
        <translation>磁力链接和 .torrent 文件会交给系统中设置的 BitTorrent 客户端，例如 Transmission 或 qBittorrent。ed2k 链接交给默认 eD2k 客户端；安装 aMule 时会优先交给 aMule。</translation>
    </message>
    <message>
        <source>External clients manage P2P progress and speed, so they do not appear in Pelumbra&apos;s queue or connection settings. A downloaded .torrent file is opened automatically when possible.</source>
        <translation>P2P 下载进度和速度由外部客户端管理，不会显示在 Pelumbra 的队列或分段设置中。直接下载的 .torrent 文件完成后会尝试自动打开。</translation>
    </message>
    <message>
        <source>Download location</source>
        <translation>下载位置</translation>
    </message>
    <message>
        <source>Change…</source>
        <translation>更改…</translation>
    </message>
    <message>
        <source>Choose Download Folder</source>
        <translation>选择下载位置</translation>
    </message>
    <message>
        <source>Version %1 (Build %2)</source>
        <translation>版本 %1（Build %2）</translation>
    </message>
    <message>
        <source>A multi-connection download manager made for Linux.</source>
        <translation>为 Linux 打造的多连接下载器。</translation>
    </message>
    <message>
        <source>ed2k and magnet link conversion</source>
        <translation>ed2k 与磁力链接转换</translation>
    </message>
    <message>
        <source>Parallel segmented downloads</source>
        <translation>并行分段下载</translation>
    </message>
    <message>
        <source>Pause, resume, and queue management</source>
        <translation>暂停、续传与队列管理</translation>
    </message>
    <message>
        <source>Downloads stay on your computer</source>
        <translation>下载内容保存在本机</translation>
    </message>
    <message>
        <source>Notifications cannot be turned on: no notification service answered on this desktop.</source>
        <translation>无法开启通知：此桌面上没有通知服务响应。</translation>
    </message>
    <message>
        <source>Total speed limit</source>
        <translation>总速度限制</translation>
    </message>
    <message>
        <source>Shared by all downloads, such as 512K or 2M per second (K = 1024 bytes). Leave it empty for no limit.</source>
        <translation>由所有下载共享，例如每秒 512K 或 2M（K = 1024 字节）。留空表示不限速。</translation>
    </message>
    <message>
        <source>Used when the server supports ranges; otherwise Pelumbra downloads over one connection. Many servers limit the connections of one client: Pelumbra learns each server&apos;s limit and keeps to it.</source>
        <translation>服务器支持分段时使用；否则 Pelumbra 通过单个连接下载。许多服务器会限制单个客户端的连接数：Pelumbra 会记住每个服务器的限制并遵守它。</translation>
    </message>
</context>
<context>
    <name>P2PHandoff</name>
    <message>
        <source>Your default magnet app is aMule, which only handles eD2k magnets. Set Transmission or qBittorrent as the default magnet app.</source>
        <translation>当前默认磁力客户端是 aMule，它只处理 eD2k 磁力链接。请把 Transmission 或 qBittorrent 设为磁力链接的默认应用。</translation>
    </message>
    <message>
        <source>Link sent to your default BitTorrent client. Track its progress there.</source>
        <translation>链接已交给系统的 BT 客户端。下载进度会显示在该客户端中。</translation>
    </message>
    <message>
        <source>Link sent to your default eD2k client. Track its progress there.</source>
        <translation>链接已交给系统的 eD2k 客户端。下载进度会显示在该客户端中。</translation>
    </message>
    <message>
        <source>No BitTorrent client was found. Install Transmission or qBittorrent and set it as the default for magnet links or .torrent files.</source>
        <translation>没有找到 BT 客户端。请安装 Transmission 或 qBittorrent，并将磁力链接或 .torrent 文件设为默认打开方式。</translation>
    </message>
    <message>
        <source>No eD2k client was found. Install aMule, then add the link again.</source>
        <translation>没有找到 eD2k 客户端。请安装 aMule 后再添加链接。</translation>
    </message>
    <message>
        <source>Could not open aMule. Check that it is installed correctly.</source>
        <translation>无法启动 aMule。请检查 aMule 是否已正确安装。</translation>
    </message>
    <message>
        <source>Link sent to aMule. Track its progress in aMule.</source>
        <translation>链接已交给 aMule；下载进度会显示在 aMule 中。</translation>
    </message>
</context>
<context>
    <name>PartFile</name>
    <message>
        <source>Could not create the folder %1: %2</source>
        <translation>无法创建文件夹 %1：%2</translation>
    </message>
    <message>
        <source>Could not delete %1: %2</source>
        <translation>无法删除 %1：%2</translation>
    </message>
    <message>
        <source>Could not open %1: %2</source>
        <translation>无法打开 %1：%2</translation>
    </message>
    <message>
        <source>Could not write to %1: %2</source>
        <translation>无法写入 %1：%2</translation>
    </message>
</context>
<context>
    <name>Proxy</name>
    <message>
        <source>“%1” is not a proxy address: write [http|https|socks5|socks5h]://[user:password@]host[:port].</source>
        <translation>“%1”不是代理地址：请写成 [http|https|socks5|socks5h]://[用户名:密码@]主机[:端口]。</translation>
    </message>
    <message>
        <source>Unknown proxy type “%1”: use http, https, socks5 or socks5h.</source>
        <translation>未知的代理类型“%1”：请使用 http、https、socks5 或 socks5h。</translation>
    </message>
    <message>
        <source>The proxy needs a host name or address.</source>
        <translation>代理需要主机名或地址。</translation>
    </message>
    <message>
        <source>The proxy port must be a number from 1 to 65535.</source>
        <translation>代理端口必须是 1 到 65535 之间的数字。</translation>
    </message>
    <message>
        <source>The proxy user name and password cannot contain control characters.</source>
        <translation>代理用户名和密码不能包含控制字符。</translation>
    </message>
</context>
<context>
    <name>ProxySettingsView</name>
    <message>
        <source>Proxy</source>
        <translation>代理</translation>
    </message>
    <message>
        <source>Use the system&apos;s proxy (environment)</source>
        <translation>使用系统代理（环境变量）</translation>
    </message>
    <message>
        <source>No proxy</source>
        <translation>不使用代理</translation>
    </message>
    <message>
        <source>Manual proxy</source>
        <translation>手动设置代理</translation>
    </message>
    <message>
        <source>Host</source>
        <translation>主机</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>端口</translation>
    </message>
    <message>
        <source>User (optional)</source>
        <translation>用户名（可选）</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Unchanged</source>
        <translation>保持不变</translation>
    </message>
    <message>
        <source>Look up host names through the proxy (SOCKS5)</source>
        <translation>通过代理解析主机名（SOCKS5）</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>应用</translation>
    </message>
</context>
<context>
    <name>Relink</name>
    <message>
        <source>%1 The download will restart from the beginning with the new address.</source>
        <translation>%1下载将使用新地址从头开始。</translation>
    </message>
    <message>
        <source>The size of the file is not known, so it cannot be compared.</source>
        <translation>文件大小未知，无法比较。</translation>
    </message>
    <message>
        <source>The new address serves a file of %1 instead of %2.</source>
        <translation>新地址提供的文件大小为 %1，而不是 %2。</translation>
    </message>
    <message>
        <source>The new address cannot continue a partial download.</source>
        <translation>新地址无法继续未完成的下载。</translation>
    </message>
    <message>
        <source>The new address serves a different version of the file.</source>
        <translation>新地址提供的是该文件的另一个版本。</translation>
    </message>
    <message>
        <source>The new address does not show that it serves the same version of the file.</source>
        <translation>新地址无法表明它提供的是同一版本的文件。</translation>
    </message>
    <message>
        <source>That download is no longer in the list.</source>
        <translation>该下载已不在列表中。</translation>
    </message>
    <message>
        <source>Only a paused or failed download can get a new link; pause it first.</source>
        <translation>只有已暂停或失败的下载才能更换链接；请先暂停它。</translation>
    </message>
    <message>
        <source>“%1” is not an HTTP or HTTPS link.</source>
        <translation>“%1”不是 HTTP 或 HTTPS 链接。</translation>
    </message>
    <message>
        <source>“%1” was resumed before its new link was checked; pause it and change the link again.</source>
        <translation>“%1”在新链接检查完成前已继续下载；请暂停后重新更换链接。</translation>
    </message>
    <message>
        <source>The new link of “%1” cannot be used: %2</source>
        <translation>“%1”的新链接无法使用：%2</translation>
    </message>
    <message>
        <source>The new link of “%1” serves the same file: the download continues with the data already downloaded.</source>
        <translation>“%1”的新链接提供的是同一文件：下载将沿用已下载的数据继续。</translation>
    </message>
    <message>
        <source>New link for “%1”: %2</source>
        <translation>“%1”的新链接：%2</translation>
    </message>
</context>
<context>
    <name>RemoteCommand</name>
    <message>
        <source>%1 (process %2)</source>
        <translation>%1（进程 %2）</translation>
    </message>
    <message>
        <source>Lost the connection to %1: %2</source>
        <translation>与 %1 的连接已断开：%2</translation>
    </message>
    <message>
        <source>Stopped following: the transfers go on in %1. See them with pelumbra-cli --list.</source>
        <translation>已停止跟踪：传输仍在 %1 中继续。可用 pelumbra-cli --list 查看。</translation>
    </message>
    <message>
        <source>%1 runs the transfers with its own settings, so -j cannot apply. Leave it out, or quit that program first.</source>
        <translation>%1 按其自身的设置运行传输，因此 -j 无法生效。请去掉该选项，或先退出该程序。</translation>
    </message>
    <message>
        <source>Handed to %1.</source>
        <translation>已交给 %1。</translation>
    </message>
    <message>
        <source>%1 uses the list right now: entries can be removed once it has ended, or in the desktop application&apos;s window.</source>
        <translation>%1 正在使用下载列表：请在它结束后再移除条目，或在桌面应用程序的窗口中移除。</translation>
    </message>
    <message>
        <source>Transfer %1 was removed from the list in %2.</source>
        <translation>传输 %1 已在 %2 中从列表移除。</translation>
    </message>
    <message>
        <source>%1 is downloading right now: --ca-certificate, --proxy, --no-proxy, --total-limit-rate and --relink apply once it has ended (or use its settings and row menu).</source>
        <translation>%1 正在下载：--ca-certificate、--proxy、--no-proxy、--total-limit-rate 和 --relink 要等它结束后才能使用（或使用它的设置和行菜单）。</translation>
    </message>
</context>
<context>
    <name>RemovalQuestion</name>
    <message>
        <source>Delete the Unfinished Download?</source>
        <translation>删除未完成的下载？</translation>
    </message>
    <message>
        <source>“%1” is not finished. Its downloaded data will be deleted and its link removed from the list.</source>
        <translation>“%1”尚未完成。已下载的数据将被删除，链接也会从列表中移除。</translation>
    </message>
    <message numerus="yes">
        <source>Delete %n Unfinished Downloads?</source>
        <translation>
            <numerusform>删除 %n 个未完成的下载？</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n downloads are not finished.</source>
        <translation>
            <numerusform>%n 个下载尚未完成。</numerusform>
        </translation>
    </message>
    <message>
        <source>Their downloaded data will be deleted and their links removed from the list.</source>
        <translation>已下载的数据将被删除，链接也会从列表中移除。</translation>
    </message>
    <message>
        <source>Finished files stay on disk.</source>
        <translation>已完成的文件会保留在磁盘上。</translation>
    </message>
    <message>
        <source>Delete Data</source>
        <translation>删除数据</translation>
    </message>
    <message>
        <source>Keep</source>
        <translation>保留</translation>
    </message>
</context>
<context>
    <name>RetryNote</name>
    <message>
        <source>the server asks to wait; retrying at %1</source>
        <translation>服务器要求等待；将于 %1 重试</translation>
    </message>
    <message>
        <source>retrying (%1 of %2) in %3 s: %4</source>
        <translation>%3 秒后重试（第 %1 次，共 %2 次）：%4</translation>
    </message>
</context>
<context>
    <name>RowInput</name>
    <message>
        <source>Limit Speed</source>
        <translation>限制速度</translation>
    </message>
    <message>
        <source>Change Link</source>
        <translation>更换链接</translation>
    </message>
    <message>
        <source>The most this download may receive per second, shared by its connections, such as 512K or 2M (K = 1024 bytes). Leave it empty for no limit.</source>
        <translation>此下载每秒最多接收的数据量，由它的各个连接共享，例如 512K 或 2M（K = 1024 字节）。留空表示不限速。</translation>
    </message>
    <message>
        <source>A new address for the same file. The downloaded data is kept when the new address serves the same file; otherwise the download starts again.</source>
        <translation>同一文件的新地址。新地址提供同一文件时保留已下载的数据；否则下载将从头开始。</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>更换</translation>
    </message>
    <message>
        <source>Set Limit</source>
        <translation>设置限速</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>RowMenu</name>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>Show in Folder</source>
        <translation>在文件夹中显示</translation>
    </message>
    <message>
        <source>Copy Link</source>
        <translation>复制链接</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>暂停</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>继续</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>重试</translation>
    </message>
    <message>
        <source>Remove from List (Keep File)</source>
        <translation>从列表移除（保留文件）</translation>
    </message>
    <message>
        <source>Cancel and Delete Data…</source>
        <translation>取消并删除数据…</translation>
    </message>
    <message>
        <source>Limit Speed…</source>
        <translation>限制速度…</translation>
    </message>
    <message>
        <source>Change Link…</source>
        <translation>更换链接…</translation>
    </message>
</context>
<context>
    <name>RowTexts</name>
    <message>
        <source>Downloaded from %1</source>
        <translation>下载自 %1</translation>
    </message>
    <message>
        <source>Receiving</source>
        <translation>正在接收</translation>
    </message>
    <message>
        <source>ETA: </source>
        <translation>预计剩余：</translation>
    </message>
    <message>
        <source>%1 sec</source>
        <translation>%1秒</translation>
    </message>
    <message>
        <source>%1 min %2 sec</source>
        <translation>%1分%2秒</translation>
    </message>
    <message>
        <source>%1 h %2 min</source>
        <translation>%1小时%2分</translation>
    </message>
    <message>
        <source>%1 connections</source>
        <translation>%1 路并行</translation>
    </message>
    <message>
        <source>Server limit · %1 of %2 connections</source>
        <translation>服务器限制 · %1/%2 路并行</translation>
    </message>
    <message>
        <source>Small file · %1 of %2 connections</source>
        <translation>文件较小 · %1/%2 路并行</translation>
    </message>
    <message>
        <source>%1 of %2 connections</source>
        <translation>%1/%2 路并行</translation>
    </message>
    <message>
        <source>Waiting for server check</source>
        <translation>等待服务器探测</translation>
    </message>
    <message>
        <source>Server limit · single connection</source>
        <translation>服务器限制 · 单连接</translation>
    </message>
    <message>
        <source>Single connection</source>
        <translation>单连接下载</translation>
    </message>
    <message>
        <source>Below threshold · single connection</source>
        <translation>低于分段阈值 · 单连接</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>暂停</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>继续</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>重试</translation>
    </message>
    <message>
        <source>Cancel download and delete partial data</source>
        <translation>取消下载并删除临时数据</translation>
    </message>
    <message>
        <source>Remove from list (keep file)</source>
        <translation>从列表移除（保留文件）</translation>
    </message>
    <message>
        <source>Verifying… %1%</source>
        <translation>正在校验… %1%</translation>
    </message>
    <message>
        <source>Joining…</source>
        <translation>正在合并…</translation>
    </message>
</context>
<context>
    <name>SecretStore</name>
    <message>
        <source>The keyring refused access to the password.</source>
        <translation>密钥环拒绝访问该密码。</translation>
    </message>
    <message>
        <source>The keyring could not be used: %1</source>
        <translation>无法使用密钥环：%1</translation>
    </message>
    <message>
        <source>No keyring is available (Secret Service or KWallet), so the password is not saved: enter it again after restarting Pelumbra.</source>
        <translation>没有可用的密钥环（Secret Service 或 KWallet），因此不会保存密码：重新启动 Pelumbra 后请再次输入。</translation>
    </message>
</context>
<context>
    <name>SettingsView</name>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>SettingsWindow</name>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
</context>
<context>
    <name>Sidebar</name>
    <message>
        <source>DOWNLOAD ENGINE</source>
        <translation>下载引擎</translation>
    </message>
    <message>
        <source>DOWNLOADS</source>
        <translation>下载队列</translation>
    </message>
    <message>
        <source>TOOLS</source>
        <translation>工具</translation>
    </message>
    <message>
        <source>Link Converter</source>
        <translation>链接转换</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1，%2</translation>
    </message>
</context>
<context>
    <name>TerminalProgress</name>
    <message>
        <source>%1 s</source>
        <translation>%1 秒</translation>
    </message>
    <message>
        <source>%1 min %2 s</source>
        <translation>%1 分 %2 秒</translation>
    </message>
    <message>
        <source>%1 h %2 min</source>
        <translation>%1 小时 %2 分</translation>
    </message>
    <message>
        <source>%1 of %2 connections (server limit)</source>
        <translation>%1/%2 路并行（服务器限制）</translation>
    </message>
    <message>
        <source>%1 of %2 connections (small file)</source>
        <translation>%1/%2 路并行（文件较小）</translation>
    </message>
    <message>
        <source>%1 of %2 connections</source>
        <translation>%1/%2 路并行</translation>
    </message>
    <message>
        <source>checking the server</source>
        <translation>正在探测服务器</translation>
    </message>
    <message>
        <source>ETA %1</source>
        <translation>预计剩余 %1</translation>
    </message>
    <message>
        <source>1 connection</source>
        <translation>1 路连接</translation>
    </message>
    <message>
        <source>%1 connections</source>
        <translation>%1 路并行</translation>
    </message>
    <message>
        <source>joining the parts</source>
        <translation>正在合并分段</translation>
    </message>
    <message>
        <source>no ranges: a stop restarts from zero</source>
        <translation>不支持 Range：停止后将从头开始</translation>
    </message>
    <message>
        <source>checking the checksum</source>
        <translation>正在校验校验和</translation>
    </message>
</context>
<context>
    <name>TlsTrust</name>
    <message>
        <source>The certificate authority file %1 cannot be read.</source>
        <translation>无法读取证书颁发机构文件 %1。</translation>
    </message>
    <message>
        <source>The certificate authority folder %1 cannot be read.</source>
        <translation>无法读取证书颁发机构文件夹 %1。</translation>
    </message>
    <message>
        <source>The server&apos;s certificate is not trusted: it is issued by an authority this computer does not trust.</source>
        <translation>服务器证书不受信任：其颁发机构不受本机信任。</translation>
    </message>
    <message>
        <source>The server&apos;s certificate is not trusted: it is self-signed, and no trusted authority vouches for it.</source>
        <translation>服务器证书不受信任：它是自签名证书，没有受信任的机构为其担保。</translation>
    </message>
    <message>
        <source>The server&apos;s certificate is not trusted: it has expired.</source>
        <translation>服务器证书不受信任：证书已过期。</translation>
    </message>
    <message>
        <source>The server&apos;s certificate is not trusted: it is not valid yet (check this computer&apos;s clock).</source>
        <translation>服务器证书不受信任：证书尚未生效（请检查本机时钟）。</translation>
    </message>
    <message>
        <source>The server&apos;s certificate is not trusted: it has been revoked.</source>
        <translation>服务器证书不受信任：证书已被吊销。</translation>
    </message>
    <message>
        <source>The server&apos;s certificate is not trusted: it was issued for another name than the one in the link.</source>
        <translation>服务器证书不受信任：证书颁发给的名称与链接中的不同。</translation>
    </message>
    <message>
        <source>The server&apos;s certificate is not trusted: %1.</source>
        <translation>服务器证书不受信任：%1。</translation>
    </message>
</context>
<context>
    <name>TopBar</name>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Total speed: %1</source>
        <translation>总速度：%1</translation>
    </message>
    <message>
        <source>Opens the settings window</source>
        <translation>打开设置窗口</translation>
    </message>
</context>
<context>
    <name>TransferError</name>
    <message>
        <source>The server returned HTTP %1. Check that the link is valid.</source>
        <translation>服务器返回 HTTP %1。请检查链接是否有效。</translation>
    </message>
    <message>
        <source>Supported: HTTP/HTTPS links, magnet links, ed2k links, and .torrent files.</source>
        <translation>支持 HTTP/HTTPS 直链、磁力链接、ed2k 链接和 .torrent 文件。</translation>
    </message>
    <message>
        <source>The server returned no valid response.</source>
        <translation>服务器没有返回有效响应。</translation>
    </message>
    <message>
        <source>The remote file changed during the download. Stopped to avoid creating a corrupted file.</source>
        <translation>下载期间服务器上的文件发生变化，已停止以免拼出损坏文件。</translation>
    </message>
    <message>
        <source>The server returned a byte range that does not match the request.</source>
        <translation>服务器返回的文件分段与请求不匹配。</translation>
    </message>
    <message>
        <source>Connection interrupted. Downloaded data was kept; retry to resume.</source>
        <translation>连接中断。已保留已下载部分，可以重试续传。</translation>
    </message>
    <message>
        <source>The server asks for a user name and password (HTTP %1).</source>
        <translation>服务器要求提供用户名和密码，返回 HTTP %1。</translation>
    </message>
    <message>
        <source>The server refused access to this file (HTTP %1).</source>
        <translation>服务器拒绝访问此文件，返回 HTTP %1。</translation>
    </message>
    <message>
        <source>The server has no file at this link (HTTP %1). Check that the link is valid.</source>
        <translation>服务器上没有此链接的文件，返回 HTTP %1。请检查链接是否有效。</translation>
    </message>
    <message>
        <source>The server stopped waiting for the request (HTTP %1). Try again later.</source>
        <translation>服务器不再等待请求，返回 HTTP %1。请稍后重试。</translation>
    </message>
    <message>
        <source>The server refused more requests for now (HTTP %1). Try again later.</source>
        <translation>服务器暂时拒绝更多请求，返回 HTTP %1。请稍后重试。</translation>
    </message>
    <message>
        <source>The server is busy (HTTP %1). Try again later.</source>
        <translation>服务器繁忙，返回 HTTP %1。请稍后重试。</translation>
    </message>
    <message>
        <source>A gateway in front of the server failed (HTTP %1). Try again later.</source>
        <translation>服务器前端的网关出错，返回 HTTP %1。请稍后重试。</translation>
    </message>
    <message>
        <source>The server ran into an error (HTTP %1). Try again later.</source>
        <translation>服务器内部出错，返回 HTTP %1。请稍后重试。</translation>
    </message>
    <message>
        <source>The server sent the file compressed although it was asked not to. Retry to download it again over a single connection.</source>
        <translation>服务器未经要求发送了压缩数据。请重试，将通过单个连接重新下载。</translation>
    </message>
    <message>
        <source>The file on the server no longer matches the part downloaded before, although the server still names it the same version. The downloaded data was discarded; retry to download it from the start.</source>
        <translation>服务器上的文件与之前已下载的部分不再一致，尽管服务器仍称其为同一版本。已下载的数据已丢弃；请重试以从头下载。</translation>
    </message>
</context>
<context>
    <name>TransferFailure</name>
    <message>
        <source>The transfer was cancelled.</source>
        <translation>传输已取消。</translation>
    </message>
    <message>
        <source>Could not connect to the server. (%1)</source>
        <translation>无法连接到服务器。（%1）</translation>
    </message>
    <message>
        <source>The server stopped sending data. Downloaded data was kept; retry to resume. (%1)</source>
        <translation>服务器停止发送数据。已保留已下载部分，可以重试续传。（%1）</translation>
    </message>
    <message>
        <source>The server kept closing the connection. Downloaded data was kept; retry to resume. (%1)</source>
        <translation>服务器一再关闭连接。已保留已下载部分，可以重试续传。（%1）</translation>
    </message>
    <message>
        <source>the server is busy (HTTP %1)</source>
        <translation>服务器繁忙（HTTP %1）</translation>
    </message>
    <message>
        <source>the server refused more requests for now (HTTP %1)</source>
        <translation>服务器暂时拒绝更多请求（HTTP %1）</translation>
    </message>
    <message>
        <source>the server answered HTTP %1</source>
        <translation>服务器返回 HTTP %1</translation>
    </message>
    <message>
        <source>the server sent no answer</source>
        <translation>服务器没有应答</translation>
    </message>
    <message>
        <source>the server closed the connection early</source>
        <translation>服务器提前关闭了连接</translation>
    </message>
    <message>
        <source>could not connect to the server</source>
        <translation>无法连接到服务器</translation>
    </message>
    <message>
        <source>the server stopped sending data</source>
        <translation>服务器停止发送数据</translation>
    </message>
    <message>
        <source>the server closed the connection without an answer</source>
        <translation>服务器未应答就关闭了连接</translation>
    </message>
    <message>
        <source>the connection was reset</source>
        <translation>连接被重置</translation>
    </message>
    <message>
        <source>the server broke off the HTTP/2 stream</source>
        <translation>服务器中断了 HTTP/2 数据流</translation>
    </message>
</context>
<context>
    <name>TransferRate</name>
    <message>
        <source>“%1” is not a speed: write a number of bytes per second, optionally followed by K, M or G (for example 512K or 2M).</source>
        <translation>“%1”不是速度：请写出每秒字节数，可加 K、M 或 G（例如 512K 或 2M）。</translation>
    </message>
    <message>
        <source>“%1” is too large for a speed limit.</source>
        <translation>“%1”作为限速值太大。</translation>
    </message>
</context>
<context>
    <name>TransferRun</name>
    <message>
        <source>%1 The downloaded data is kept in %2; retry to join it again.</source>
        <translation>%1已下载的数据保存在 %2；重试即可再次合并。</translation>
    </message>
    <message>
        <source>“%1” changed on the server since part of it was downloaded, although the server names it the same version. The downloaded part was discarded and the download starts again from the beginning.</source>
        <translation>“%1”在部分下载之后已在服务器上更改，尽管服务器仍称其为同一版本。已下载的部分已丢弃，下载将从头重新开始。</translation>
    </message>
    <message>
        <source>The downloaded data was deleted; Retry downloads the file again.</source>
        <translation>已删除下载的数据；点击重试将重新下载该文件。</translation>
    </message>
</context>
<context>
    <name>TransferStatus</name>
    <message>
        <source>Queued</source>
        <translation>排队中</translation>
    </message>
    <message>
        <source>Checking server</source>
        <translation>检查服务器</translation>
    </message>
    <message>
        <source>Downloading</source>
        <translation>正在下载</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>已暂停</translation>
    </message>
    <message>
        <source>Completed</source>
        <translation>已完成</translation>
    </message>
    <message>
        <source>Needs retry</source>
        <translation>需要重试</translation>
    </message>
</context>
<context>
    <name>TransferStore</name>
    <message>
        <source>The disk is full: the transfer list “%1” could not be saved. Free some space; the list is kept and saved again as soon as it can be.</source>
        <translation>磁盘已满：无法保存传输列表“%1”。请释放一些空间；列表仍保留在内存中，一旦可以便会再次保存。</translation>
    </message>
    <message>
        <source>The transfer list could not be saved (%1). The list is kept and saved again as soon as it can be.</source>
        <translation>无法保存传输列表（%1）。列表仍保留在内存中，一旦可以便会再次保存。</translation>
    </message>
    <message>
        <source>The transfer list “%1” could not be opened: %2. It was left as it is, and changes made now are not saved until it can be read.</source>
        <translation>无法打开传输列表“%1”：%2。该文件保持原样；在能够读取它之前，现在所做的更改不会被保存。</translation>
    </message>
    <message>
        <source>The transfer list could not be read; it was kept as “%1” and the list starts empty.</source>
        <translation>无法读取传输列表；它已另存为“%1”，列表从空开始。</translation>
    </message>
    <message>
        <source>The transfer list “%1” could not be read, nor kept aside. It was left as it is, and changes made now are not saved.</source>
        <translation>无法读取传输列表“%1”，也无法另存。该文件保持原样，现在所做的更改不会被保存。</translation>
    </message>
</context>
<context>
    <name>Tray</name>
    <message>
        <source>Pelumbra — downloading in the background</source>
        <translation>Pelumbra — 正在后台下载</translation>
    </message>
    <message>
        <source>Show Pelumbra</source>
        <translation>显示 Pelumbra</translation>
    </message>
    <message>
        <source>Pause All and Quit</source>
        <translation>全部暂停并退出</translation>
    </message>
</context>
<context>
    <name>WhenDownloadsFinish</name>
    <message>
        <source>Do Nothing</source>
        <translation>不执行操作</translation>
    </message>
    <message>
        <source>Quit Pelumbra</source>
        <translation>退出 Pelumbra</translation>
    </message>
    <message>
        <source>Suspend</source>
        <translation>挂起</translation>
    </message>
    <message>
        <source>Power Off</source>
        <translation>关机</translation>
    </message>
    <message>
        <source>When Downloads Finish</source>
        <translation>下载全部完成后</translation>
    </message>
    <message>
        <source>All downloads have finished. This computer will suspend in %1 seconds.</source>
        <translation>所有下载已完成。本机将在 %1 秒后挂起。</translation>
    </message>
    <message>
        <source>All downloads have finished. This computer will power off in %1 seconds.</source>
        <translation>所有下载已完成。本机将在 %1 秒后关机。</translation>
    </message>
</context>
</TS>
