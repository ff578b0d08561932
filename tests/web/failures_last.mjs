// A Node test reporter that writes nothing while the cases run and, at the
// end, how long each engine and each program's suite took, then each failed
// case by its path (engine, program, case) with its message. It runs beside
// the TAP reporter: a long log is often read by its end, where TAP has only
// the counts.
export default async function* failuresLast(source) {
  const path = [];
  const failures = [];
  const took = [];
  for await (const { type, data } of source) {
    if (type === 'test:start') path[data.nesting] = data.name;
    const ended = type === 'test:pass' || type === 'test:fail';
    if (ended && data.details.type === 'suite' && data.nesting <= 1) {
      took.push(`  ${[...path.slice(0, data.nesting), data.name].join(' > ')}: `
        + `${(data.details.duration_ms / 1000).toFixed(1)} s${type === 'test:fail' ? ' (failed)' : ''}`);
    }
    // A suite fails with its failed cases; the cases say why.
    if (type === 'test:fail' && data.details.error?.failureType !== 'subtestsFailed') {
      const error = data.details.error?.cause ?? data.details.error;
      failures.push(`${[...path.slice(0, data.nesting), data.name].join(' > ')}\n  ${String(error?.message ?? error)
        .replaceAll('\n', '\n  ')}\n`);
    }
  }
  if (took.length > 0) yield `\nTime taken:\n${took.join('\n')}\n`;
  if (failures.length > 0) yield `\nFailed cases (${failures.length}):\n\n${failures.join('\n')}`;
}
