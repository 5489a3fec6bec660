unit A;
interface
{$UNITPATH lib}
uses B;
implementation
{$UNITPATH lib2}
uses C;
end.
