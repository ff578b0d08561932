// The pages and documents kept in docs/ are made by Debian 12's tools
// (Emscripten, pandoc), whose versions docs/try/made-with.txt and
// docs/site/made-with.txt record. Where another tool runs, what it makes may
// differ byte for byte and a check of the kept files against it is left
// out, saying so; but on Debian 12 the record must name the tool that is
// there, so that a wrong record cannot leave the check out everywhere.
import { readFileSync } from 'node:fs';

const MAKING_RELEASE = '12';

function release() {
  try {
    return readFileSync('/etc/os-release', 'utf8').match(/^VERSION_ID="?([^"\n]*)"?$/m)?.[1] ?? '';
  } catch {
    return '';
  }
}

// Why the kept files cannot be made again here (a reason to skip), or null
// where they can; throws where the record is wrong.
export function madeElsewhere(recordFile, machineTool) {
  const recorded = readFileSync(recordFile, 'utf8').trim();
  if (recorded === machineTool) return null;
  if (release() === MAKING_RELEASE) {
    throw new Error(`${recordFile} says "${recorded}", but Debian ${MAKING_RELEASE}, which makes the kept files, `
      + `has "${machineTool}": make them again with it and commit them`);
  }
  return `made with "${recorded}"; this machine has "${machineTool}", whose output may differ`;
}
