program Main;
{$UNITPATH local}
uses D;
begin
end.
