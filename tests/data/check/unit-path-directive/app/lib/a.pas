unit A;
{$UNITPATH ../shared}
interface
uses C, B;
implementation
end.
