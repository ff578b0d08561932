-- The links and pictures of a document as the site serves it, from docs/:
-- a path is taken from there (README.md's docs/images/... is images/...), a
-- Markdown file is its page (.md becomes .html; README.md is README.html
-- beside the others), a source file of the programs is its page of code
-- (code/PATH.html, which scripts/site.sh makes), and a link to another
-- file outside docs/, which the site does not have, is left as its text.

local source_dir = pandoc.path.directory(PANDOC_STATE.input_files[1])

-- The path from the repository's root, with "." and ".." taken away; nil
-- where it climbs out of the repository.
local function from_root(target)
  local parts = {}
  for part in (source_dir .. '/' .. target):gmatch('[^/]+') do
    if part == '..' then
      if #parts == 0 then return nil end
      table.remove(parts)
    elseif part ~= '.' then
      table.insert(parts, part)
    end
  end
  return table.concat(parts, '/')
end

-- The target on the site, or nil where the site has no such file.
local function on_site(target)
  if target:match('^[%a][%w+.-]*:') or target:match('^#') then return target end
  local file, fragment = target:match('^([^#]*)(.*)$')
  local path = from_root(file)
  if path == nil then return nil end
  if path == 'README.md' then return 'README.html' .. fragment end
  if path:match('%.cpp$') or path:match('%.h$') then return 'code/' .. path .. '.html' .. fragment end
  local inside = path:match('^docs/(.+)$')
  if inside == nil then return nil end
  return inside:gsub('%.md$', '.html') .. fragment
end

function Link(link)
  local target = on_site(link.target)
  if target == nil then return link.content end
  link.target = target
  return link
end

function Image(image)
  image.src = on_site(image.src) or image.src
  return image
end

local function escaped(text)
  return (text:gsub('&', '&amp;'):gsub('<', '&lt;'):gsub('>', '&gt;'):gsub('"', '&quot;'))
end

-- A picture alone in its paragraph is a figure: at its own size, in a box
-- that scrolls sideways where the column is narrower, and its alt text as
-- the caption a reader sees under it.
local function figure(image)
  local alt = escaped(pandoc.utils.stringify(image.caption))
  -- A sentence of its own; a program's name keeps its case.
  local first = alt:match('^[^ ]*')
  local caption = (first:find('_') and alt or alt:sub(1, 1):upper() .. alt:sub(2)) .. '.'
  return pandoc.RawBlock('html', string.format(
    '<figure class="picture">\n<div class="scroll" tabindex="0"><img src="%s" alt="%s"></div>\n' ..
    '<figcaption>%s</figcaption>\n</figure>', escaped(image.src), alt, caption))
end

-- A wide table or block of code scrolls inside itself on a narrow screen:
-- in the order of the focus, so that a keyboard can scroll it too.
function Table(table)
  table.attributes.tabindex = '0'
  return table
end

function CodeBlock(block)
  block.attributes.tabindex = '0'
  return block
end

-- A paragraph that is only a link to a program's page, "NAME, live", is
-- that page running in the document, with the link below it to open it
-- alone; read on a code host, it stays the link.
function Para(para)
  local link = para.content[1]
  if #para.content == 1 and link.t == 'Image' then return figure(link) end
  if #para.content ~= 1 or link.t ~= 'Link' or not link.target:match('^try/[^/]+%.html$') then return nil end
  local title = pandoc.utils.stringify(link.content)
  if not title:match(', live$') then return nil end
  return pandoc.RawBlock('html', string.format(
    '<figure class="live">\n<iframe src="%s" title="%s"></iframe>\n' ..
    '<figcaption><a href="%s">Open %s alone</a></figcaption>\n</figure>',
    link.target, title, link.target, title:gsub(', live$', '')))
end
